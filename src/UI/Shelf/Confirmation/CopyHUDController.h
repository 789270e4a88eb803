#pragma once
#include "UI/Shelf/Confirmation/CopyConfirmation.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class Announcer;
class CopyHUDPanel;
class CopyHUDView;
class QParallelAnimationGroup;

// Shows the confirmation card: a small floating card near the bottom of a
// screen that fades in with a short upward slide, stays 1.38 s (2.68 s with
// the direct-paste link, and while the pointer rests on it, at most 10 s in
// all) and fades out. It never takes the keyboard and lets clicks through
// except over its link. Main thread only.
class CopyHUDController : public QObject {
    Q_OBJECT
  public:
    static constexpr int fadeInMs = 180;
    static constexpr int fadeOutMs = 280;
    static constexpr int stayMs = 1380;
    static constexpr int stayWithLinkMs = 2680;
    static constexpr int afterPointerLeftMs = 600;
    static constexpr int lifetimeMs = 10000;
    static constexpr int pointerPollMs = 33;
    static constexpr int riseDistance = 8;
    static constexpr int sinkDistance = 5;

    struct Environment {
        Announcer& announcer;
        // The icon of an application by its id (never null).
        std::function<QIcon(const std::optional<QString>&)> appIcon;
        std::function<QPoint()> pointer = defaultPointer;
        // The desktop asks for less motion: fade without moving.
        std::function<bool()> reduceMotion = [] { return false; };
        // A compositing manager draws the screen: the card can be translucent.
        std::function<bool()> compositing = [] { return false; };
        // Tells the desktop that the card's window, about to show, is a
        // notification panel, out of the taskbar and the pager.
        std::function<void(quint64 window)> markAsPanel = {};

        static QPoint defaultPointer();
    };

    CopyHUDController(std::function<void()> openDirectPasteHelp, Environment environment, QObject* parent = nullptr);
    ~CopyHUDController() override;

    // Shows the card on the screen with that visible frame, or replaces the
    // one shown; with a rectangle given, the card stays above it.
    void show(const CopyConfirmation& confirmation, const QRect& visibleFrame,
              const std::optional<QRect>& above = std::nullopt);
    void dismiss();
    // Speaks the confirmation; the card is not touched.
    void announce(const CopyConfirmation& confirmation);

    // One tick of the pointer poll: hovering holds the card, leaving it
    // schedules the dismissal, and the card catches clicks only over its link.
    void pollPointer();

    CopyHUDPanel* panel() const { return m_panel.get(); }
    CopyHUDView* view() const;
    QParallelAnimationGroup* animation() const { return m_animation; }
    const QTimer& dismissTimer() const { return m_dismissTimer; }
    const QTimer& lifetimeTimer() const { return m_lifetimeTimer; }
    const QTimer& pointerTimer() const { return m_pointerTimer; }
    bool isHovering() const { return m_isHovering; }
    bool isDismissing() const { return m_isDismissing; }
    int generation() const { return m_generation; }
    // The link in screen coordinates, grown by 6 points across and 4 up and down.
    std::optional<QRect> linkScreenRect() const;

  private:
    CopyHUDPanel& ensurePanel();
    void stopTimers();
    void scheduleDismissal(int ms);
    void freeze();
    void animate(double opacity, const QRect& frame, int durationMs, bool easeOut);

    std::function<void()> m_openDirectPasteHelp;
    Environment m_environment;
    std::unique_ptr<CopyHUDPanel> m_panel;
    QParallelAnimationGroup* m_animation = nullptr;
    QMetaObject::Connection m_animationCompletion;
    QTimer m_dismissTimer;
    QTimer m_lifetimeTimer;
    QTimer m_pointerTimer;
    bool m_isHovering = false;
    bool m_isDismissing = false;
    int m_generation = 0;
    std::optional<QRect> m_linkFrameInHost;
};
