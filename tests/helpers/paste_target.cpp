// A plain X11 window standing in for another application: it takes the
// keyboard focus, prints "READY <window id>" and then one line per key event:
//   press|release <keysym name> <modifier state, hex>
// With --read-clipboard, on Ctrl+V it reads the CLIPBOARD as a pasting
// program does (dropping events that arrive meanwhile) and prints
//   PASTE <targets, comma-separated> <UTF8_STRING text, percent-encoded>
// Options set the window's application properties:
//   --class CLASS --instance NAME   WM_CLASS (default "paste_target", "PasteTarget")
//   --gtk-id ID                     _GTK_APPLICATION_ID
//   --kde-desktop ID                _KDE_NET_WM_DESKTOP_FILE
//   --no-pid                        no _NET_WM_PID
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// A window manager maps the window before its frame: focusing it then fails
// with BadMatch, which must not end the program (it is asked for again).
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

void setUtf8(Display* display, Window window, const char* name, const std::string& value)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XInternAtom(display, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()), int(value.size()));
}
// Bytes outside printable ASCII, '%' and space as %XX: one line per paste.
std::string percentEncoded(const unsigned char* data, unsigned long length)
{
    std::string out;
    char hex[4];
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += char(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The CLIPBOARD converted to the target, read from the window's property;
// waits for the owner's answer (events meanwhile are dropped).
bool convert(Display* display, Window window, Atom target, std::vector<unsigned char>& out, Atom& type)
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom property = XInternAtom(display, "PASTE_TARGET_DATA", False);
    XConvertSelection(display, clipboard, target, property, window, CurrentTime);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionNotify) continue;
        if (event.xselection.property == None) return false;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        if (!data) return false;
        const unsigned long bytes = format == 32 ? count * sizeof(long) : count * (format / 8);
        out.assign(data, data + bytes);
        XFree(data);
        return true;
    }
}

void printPaste(Display* display, Window window)
{
    std::string targets;
    std::vector<unsigned char> data;
    Atom type = None;
    if (convert(display, window, XInternAtom(display, "TARGETS", False), data, type)) {
        const auto* atoms = reinterpret_cast<const Atom*>(data.data());
        for (size_t i = 0; i < data.size() / sizeof(Atom); ++i) {
            char* name = XGetAtomName(display, atoms[i]);
            if (!targets.empty()) targets += ',';
            targets += name ? name : "?";
            if (name) XFree(name);
        }
    }
    std::string text;
    if (convert(display, window, XInternAtom(display, "UTF8_STRING", False), data, type))
        text = percentEncoded(data.data(), data.size());
    std::printf("PASTE %s %s\n", targets.empty() ? "-" : targets.c_str(), text.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::string wmClass = "PasteTarget", instance = "paste_target", gtkId, kdeDesktop;
    bool setPid = true, readClipboard = false;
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
        else if (arg == "--read-clipboard")
            readClipboard = true;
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
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask);
    XSetErrorHandler(ignoreErrors);
    XMapRaised(display, window);

    bool ready = false, mapped = false;
    for (;;) {
        // Until the focus has arrived, it is asked for again every 200 ms: a
        // window manager busy managing the window can drop an early request.
        if (!ready && mapped && !XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            if (::poll(&connection, 1, 200) == 0) {
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XFlush(display);
                continue;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify:
        case Expose:
            mapped = true;
            if (!ready) XSetInputFocus(display, window, RevertToParent, CurrentTime);
            break;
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
            std::fflush(stdout);
            if (readClipboard && event.type == KeyPress && keysym == XK_v && (event.xkey.state & ControlMask))
                printPaste(display, window);
            break;
        }
        default: break;
        }
        std::fflush(stdout);
    }
}
