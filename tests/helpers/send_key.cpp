// Sends one key press and release to a window with XSendEvent, for X
// servers without XTEST (xdotool needs XTEST for the focused window).
//   send_key WINDOW KEYSYM [MODIFIER-MASK]
#include <X11/Xlib.h>
#include <cstdlib>
#include <initializer_list>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const KeySym keysym = XStringToKeysym(argv[2]);
    if (keysym == NoSymbol) return 2;
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, keysym);
    key.state = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 0)) : 0;
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event;
        event.xkey = key;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
