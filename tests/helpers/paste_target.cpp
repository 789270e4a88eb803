// A plain X11 window standing in for another application: it takes the
// keyboard focus, prints "READY <window id>" and then one line per key event:
//   press|release <keysym name> <modifier state, hex>
// Options set the window's application properties:
//   --class CLASS --instance NAME   WM_CLASS (default "paste_target", "PasteTarget")
//   --gtk-id ID                     _GTK_APPLICATION_ID
//   --kde-desktop ID                _KDE_NET_WM_DESKTOP_FILE
//   --no-pid                        no _NET_WM_PID
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
void setUtf8(Display* display, Window window, const char* name, const std::string& value)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XInternAtom(display, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()), int(value.size()));
}
} // namespace

int main(int argc, char** argv)
{
    std::string wmClass = "PasteTarget", instance = "paste_target", gtkId, kdeDesktop;
    bool setPid = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--class" && hasValue)
            wmClass = argv[++i];
        else if (arg == "--instance" && hasValue)
            instance = argv[++i];
        else if (arg == "--gtk-id" && hasValue)
            gtkId = argv[++i];
        else if (arg == "--kde-desktop" && hasValue)
            kdeDesktop = argv[++i];
        else if (arg == "--no-pid")
            setPid = false;
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 240, 120, 0, 0, 0xffffff);
    XClassHint hint{instance.data(), wmClass.data()};
    XSetClassHint(display, window, &hint);
    XStoreName(display, window, "paste target");
    if (setPid) {
        const long pid = getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    if (!gtkId.empty()) setUtf8(display, window, "_GTK_APPLICATION_ID", gtkId);
    if (!kdeDesktop.empty()) setUtf8(display, window, "_KDE_NET_WM_DESKTOP_FILE", kdeDesktop);
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
    XMapRaised(display, window);

    bool ready = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify: XSetInputFocus(display, window, RevertToParent, CurrentTime); break;
        case FocusIn:
            if (!ready) {
                ready = true;
                std::printf("READY %lu\n", static_cast<unsigned long>(window));
            }
            break;
        case KeyPress:
        case KeyRelease: {
            const KeySym keysym = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(keysym);
            std::printf("%s %s %x\n", event.type == KeyPress ? "press" : "release", name ? name : "?",
                        event.xkey.state & 0xff);
            break;
        }
        default: break;
        }
        std::fflush(stdout);
    }
}
