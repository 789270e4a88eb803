/*
 * Runs the confirmation card's window. Each show builds a new CopyHUDView, places the panel with
 * ShelfGeometry and fades it in; dismiss fades it out and then hides it. The panel and its
 * animation group are made on the first show and reused after that. The group holds one opacity
 * animation and one geometry animation, and each run starts from the panel's current values. Three
 * timers end or hold the card: a one-shot stay timer, a one-shot lifetime cap and a repeating
 * pointer poll. A generation counter, advanced by each show and dismiss, lets a fade-out's
 * deferred hide tell whether a newer card has taken over.
 */
#include "UI/Shelf/Confirmation/CopyHUDController.h"

#include "Platform/Announcer.h"
#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Confirmation/CopyHUDPanel.h"
#include "UI/Shelf/Confirmation/CopyHUDView.h"
#include "UI/Shelf/Panel/ShelfGeometry.h"

#include <QCursor>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

// Global cursor position, the same screen coordinates as the panel geometry that pollPointer
// compares it with.
QPoint CopyHUDController::Environment::defaultPointer()
{
    return QCursor::pos();
}

CopyHUDController::CopyHUDController(std::function<void()> openDirectPasteHelp, Environment environment,
                                     QObject* parent)
    : QObject(parent), m_openDirectPasteHelp(std::move(openDirectPasteHelp)), m_environment(std::move(environment))
{
    m_dismissTimer.setSingleShot(true);
    m_lifetimeTimer.setSingleShot(true);
    m_lifetimeTimer.setInterval(lifetimeMs);
    m_pointerTimer.setInterval(pointerPollMs);
    // The stay timer and the lifetime cap both end in dismiss, so whichever fires first hides the
    // card. Hovering stops only the stay timer, which leaves the 10 s cap in force.
    connect(&m_dismissTimer, &QTimer::timeout, this, &CopyHUDController::dismiss);
    connect(&m_lifetimeTimer, &QTimer::timeout, this, &CopyHUDController::dismiss);
    connect(&m_pointerTimer, &QTimer::timeout, this, &CopyHUDController::pollPointer);
}

// The group was made without a parent, so the controller owns it, and deleting it also deletes its
// two child animations.
CopyHUDController::~CopyHUDController()
{
    // The animations point at the panel: they go first.
    delete m_animation;
    m_animation = nullptr;
    m_panel.reset();
}

CopyHUDView* CopyHUDController::view() const
{
    // Null before the first show.
    return m_panel ? qobject_cast<CopyHUDView*>(m_panel->contentView()) : nullptr;
}

// The fade is added first and the move second, and animate reaches them by those indices.
CopyHUDPanel& CopyHUDController::ensurePanel()
{
    if (m_panel) return *m_panel;
    m_panel = std::make_unique<CopyHUDPanel>();
    m_animation = new QParallelAnimationGroup;
    auto* opacity = new QPropertyAnimation(m_panel.get(), "windowOpacity", m_animation);
    auto* frame = new QPropertyAnimation(m_panel.get(), "geometry", m_animation);
    m_animation->addAnimation(opacity);
    m_animation->addAnimation(frame);
    return *m_panel;
}

void CopyHUDController::stopTimers()
{
    m_dismissTimer.stop();
    m_lifetimeTimer.stop();
    m_pointerTimer.stop();
}

void CopyHUDController::scheduleDismissal(int ms)
{
    m_dismissTimer.start(ms);
}

void CopyHUDController::freeze()
{
    // A stopped animation leaves the window where it was and never completes.
    disconnect(m_animationCompletion);
    m_animation->stop();
}

// The start values are read from the panel, so an interrupted fade carries on from where it
// stopped: a card at opacity 0.5 that is shown again fades from 0.5 to 1 over fadeInMs.
void CopyHUDController::animate(double opacity, const QRect& frame, int durationMs, bool easeOut)
{
    freeze();
    const QEasingCurve curve = easeOut ? TimingCurves::easeOut() : TimingCurves::easeIn();
    auto* fade = static_cast<QPropertyAnimation*>(m_animation->animationAt(0));
    auto* move = static_cast<QPropertyAnimation*>(m_animation->animationAt(1));
    fade->setStartValue(m_panel->windowOpacity());
    fade->setEndValue(opacity);
    move->setStartValue(m_panel->geometry());
    move->setEndValue(frame);
    for (QPropertyAnimation* animation : {fade, move}) {
        animation->setDuration(durationMs);
        animation->setEasingCurve(curve);
    }
    m_animation->start();
}

void CopyHUDController::show(const CopyConfirmation& confirmation, const QRect& visibleFrame,
                             const std::optional<QRect>& above)
{
    // The new view is tagged with this value, and a pending fade-out's completion compares against
    // it.
    ++m_generation;
    if (m_isDismissing) {
        // The running fade-out's completion will see a stale generation.
        m_isDismissing = false;
        ++m_generation;
    }
    stopTimers();
    // Hover restarts at false, so the first poll with the pointer inside the new card stops its
    // stay timer.
    m_isHovering = false;
    m_linkFrameInHost.reset();

    CopyHUDPanel& panel = ensurePanel();
    const bool reduceMotion = m_environment.reduceMotion();

    // The view's callbacks hold a guarded pointer, so a click or resize that arrives after the
    // controller is gone does nothing.
    QPointer<CopyHUDController> self(this);
    CopyHUDView::Options options{
        confirmation, reduceMotion, m_environment.compositing(), m_generation, QIcon(), {}, {}};
    // Only a paste with an icon provider gets an icon; otherwise the view gets a null QIcon and
    // paints no icon.
    if (confirmation.isPasted() && m_environment.appIcon)
        options.appIcon = m_environment.appIcon(std::get<CopyConfirmation::Pasted>(confirmation.value()).appBundleID);
    // The card is dismissed before the help opens.
    options.onOpenDirectPasteHelp = [self] {
        if (!self) return;
        self->dismiss();
        if (self->m_openDirectPasteHelp) self->m_openDirectPasteHelp();
    };
    options.onLinkFrameChange = [self](std::optional<QRect> frame) {
        if (self) self->m_linkFrameInHost = frame;
    };
    auto* view = new CopyHUDView(std::move(options));
    // The view's size hint fixes the card's size; hudFrame places that size within the visible
    // frame, and above the given rectangle when there is one.
    const QSize size = view->sizeHint();
    const QRect frame = ShelfGeometry::hudFrame(size, visibleFrame, above);
    view->resize(size);
    // Read here as well, since the view's resize callback may not have reported the frame yet.
    m_linkFrameInHost = view->linkFrame();

    // Clicks pass through at first; the poll turns input on only while the pointer is over the
    // link.
    panel.setIgnoresMouseEvents(true);
    if (panel.isVisible()) {
        // An earlier card, possibly fading out: the new one glides from there.
        freeze();
        panel.setContentView(view);
    } else {
        // A fresh card starts transparent and riseDistance lower, then slides up: for a frame at y
        // 900 it starts at y 908. With reduced motion it only fades.
        panel.setContentView(view);
        panel.setWindowOpacity(0);
        panel.setGeometry(reduceMotion ? frame : frame.translated(0, riseDistance));
        if (m_environment.markAsPanel) m_environment.markAsPanel(quint64(panel.winId()));
        panel.show();
    }
    animate(1.0, frame, fadeInMs, true);

    announce(confirmation);
    m_pointerTimer.start();
    // 2680 ms with the link, else 1380 ms; the lifetime cap runs from the same moment.
    scheduleDismissal(confirmation.directPasteLink() ? stayWithLinkMs : stayMs);
    m_lifetimeTimer.start();
}

void CopyHUDController::dismiss()
{
    // A second call during a fade-out returns here, so the running fade is not restarted.
    if (!m_panel || !m_panel->isVisible() || m_isDismissing) return;
    stopTimers();
    const int generation = ++m_generation;
    m_isDismissing = true;
    m_panel->setIgnoresMouseEvents(true);
    freeze();
    // The card sinks sinkDistance (5) while fading, or stays in place under reduced motion.
    const QRect frame =
        m_environment.reduceMotion() ? m_panel->geometry() : m_panel->geometry().translated(0, sinkDistance);
    animate(0.0, frame, fadeOutMs, false);
    // The hide waits for the next event-loop pass and is dropped if the generation has moved on.
    // That also covers a hide already queued when a later show disconnects this completion.
    m_animationCompletion = connect(m_animation, &QAbstractAnimation::finished, this, [this, generation] {
        QTimer::singleShot(0, this, [this, generation] {
            if (generation != m_generation) return;
            m_panel->hide();
            m_isDismissing = false;
        });
    });
}

void CopyHUDController::announce(const CopyConfirmation& confirmation)
{
    m_environment.announcer.announce(confirmation.announcement());
}

std::optional<QRect> CopyHUDController::linkScreenRect() const
{
    CopyHUDView* host = view();
    // With no link, no view or a hidden window there is nothing to hit, so the poll treats the
    // pointer as off the link.
    if (!m_linkFrameInHost || !host || !host->window()->isVisible()) return std::nullopt;
    const QRect global(host->mapToGlobal(m_linkFrameInHost->topLeft()), m_linkFrameInHost->size());
    return global.adjusted(-6, -4, 6, 4);
}

void CopyHUDController::pollPointer()
{
    // Nothing is polled during a fade-out, so the card cannot be held or made clickable while it
    // leaves.
    if (!m_panel || !m_panel->isVisible() || m_isDismissing) return;
    const QPoint pointer = m_environment.pointer();

    const bool inside = m_panel->geometry().contains(pointer);
    // Only a change counts. If the pointer rests 5 s and then leaves, the card goes 600 ms later,
    // unless the 10 s cap from show comes first.
    if (inside != m_isHovering) {
        m_isHovering = inside;
        if (inside)
            m_dismissTimer.stop();
        else
            scheduleDismissal(afterPointerLeftMs);
    }

    const std::optional<QRect> link = linkScreenRect();
    const bool overLink = link && link->contains(pointer);
    // Set only on change, since each set touches the native window's flags.
    if (m_panel->ignoresMouseEvents() != !overLink) m_panel->setIgnoresMouseEvents(!overLink);
    if (CopyHUDView* card = view()) card->setLinkHovered(overLink);
}
