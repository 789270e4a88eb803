#pragma once
#include <QString>
#include <optional>

struct xcb_connection_t;

// Whether Qt's X11 platform will find its display. Qt itself aborts (with
// advice to reinstall) when it does not; this check lets the program say why
// in one line instead, before the application object exists. It keeps its
// connection until it goes: an X server whose last client leaves resets, and
// Qt's own connection, made just after, must not meet that reset.
class X11DisplayCheck {
  public:
    // Connects to the display named by DISPLAY, unless Qt is told to use a
    // platform other than X11 (QT_QPA_PLATFORM).
    X11DisplayCheck();
    ~X11DisplayCheck();
    X11DisplayCheck(const X11DisplayCheck&) = delete;
    X11DisplayCheck& operator=(const X11DisplayCheck&) = delete;

    // The one-line reason the display cannot be used; nothing when it can.
    const std::optional<QString>& problem() const { return m_problem; }

  private:
    xcb_connection_t* m_connection = nullptr;
    std::optional<QString> m_problem;
};
