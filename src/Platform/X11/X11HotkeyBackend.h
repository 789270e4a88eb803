#pragma once
#include "Platform/HotkeyBackend.h"

#include <QByteArray>
#include <QObject>
#include <optional>
#include <vector>

class QSocketNotifier;
struct _XDisplay;
union _XEvent;

// The global shortcut as a passive key grab on the root window, through a
// connection of its own (so Qt's keyboard handling never sees these keys).
// Command maps to Control, Option to Alt (Mod1), Control to Super (Mod4),
// Shift to Shift; each shortcut is grabbed with and without Caps Lock and
// Num Lock, so it works whatever their state. Presses are read on the main
// thread; a held key reports one press.
class X11HotkeyBackend final : public QObject, public HotkeyBackend {
    Q_OBJECT
  public:
    // An empty name means the DISPLAY variable.
    explicit X11HotkeyBackend(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11HotkeyBackend() override;

    bool isConnected() const { return m_display != nullptr; }

    HotkeyStatus installHandler(Handler handler) override;
    HotkeyStatus removeHandler() override;
    HotkeyStatus registerHotkey(quint32 keyCode, quint32 carbonModifiers, HotkeyId id) override;
    HotkeyStatus unregisterHotkey() override;

  private:
    struct Grab {
        unsigned keycode;
        unsigned modifiers;
        std::vector<unsigned> lockVariants;
        HotkeyId id;
    };

    void readEvents();
    void readEventsLater();
    void handleEvent(const _XEvent& event);
    void ungrab(const Grab& grab);
    std::vector<unsigned> lockVariants() const;

    _XDisplay* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    Handler m_handler;
    std::optional<Grab> m_grab;
    bool m_held = false;
};
