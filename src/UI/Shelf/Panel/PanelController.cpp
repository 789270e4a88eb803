#include "UI/Shelf/Panel/PanelController.h"

#include "Core/AppNotifications.h"
#include "Core/Log.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/HistoryStore.h"
#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Confirmation/CopyHUDController.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelFrames.h"
#include "UI/Shelf/Panel/PanelRootView.h"
#include "UI/Shelf/Panel/ShelfEventMonitors.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWindow>

PanelController::PanelController(HistoryStore& store, AppSettings& settings, Platform platform, QObject* parent)
    : QObject(parent), m_store(store), m_settings(settings), m_platform(std::move(platform)),
      m_eventMonitors(
          std::make_unique<ShelfEventMonitors>(*this, m_platform.globalMouseMonitor, m_platform.statusItemFrame))
{
    subscribe();
}

PanelController::~PanelController()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_cancellables))
        disconnect(connection);
    m_eventMonitors.reset();
    m_copyHUD.reset();
    // The slide points at the panel: it goes first.
    delete m_slide;
    m_slide = nullptr;
    m_panel.reset();
}

void PanelController::subscribe()
{
    // Connections to this object die with it: nothing runs once it is gone.
    m_cancellables << connect(&m_settings, &AppSettings::panelHeightChanged, this,
                              [this](double height) { applyPanelHeight(height); });
    applyPanelHeight(m_settings.panelHeight());
    m_cancellables << connect(&m_store, &HistoryStore::selectedItemIDChanged, this,
                              [this](const std::optional<QUuid>& id) { reconcilePreview(id); });
    m_cancellables << connect(&m_platform.workspaceNotifications, &WorkspaceNotificationCenter::didActivateApplication,
                              this, [this](const RunningApplication& application) {
                                  if (application.processIdentifier != m_platform.workspace.currentProcessIdentifier())
                                      hide();
                              });
    m_cancellables << connect(&AppNotifications::shared(), &AppNotifications::kestrovaDidCopyItem, this,
                              [this](const ClipboardItem& item) { confirmCopy(item); });
    // A window of this program other than the shelf and its own (Settings,
    // opened from the shelf) takes the keyboard from the shelf: hidden as for
    // another application, the shelf, above every window, would cover it.
    // Only from the shelf: the focus of a window shown just before the shelf
    // can arrive after the shelf has been shown.
    m_cancellables << connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (!window) return; // between two windows
        const bool fromShelf = m_lastFocusWindow && m_eventMonitors->isShelfOrChild(m_lastFocusWindow);
        m_lastFocusWindow = window;
        if (fromShelf && !m_eventMonitors->isShelfOrChild(window)) hide();
    });
}

void PanelController::setPreviewShown(bool shown)
{
    emit isPreviewShownChanged(shown);
    m_isPreviewShown = shown;
}

void PanelController::setSearchRevealed(bool revealed)
{
    emit isSearchRevealedChanged(revealed);
    m_isSearchRevealed = revealed;
}

bool PanelController::isPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

PanelRootView* PanelController::rootView() const
{
    return m_rootView;
}

KestrovaPanel& PanelController::ensurePanel()
{
    if (m_panel) return *m_panel;
    m_panel = std::make_unique<KestrovaPanel>();
    connect(m_panel.get(), &KestrovaPanel::closing, this, &PanelController::hide);
    m_rootView = new PanelRootView(m_store, *this);
    m_panel->setContentView(m_rootView);
    m_slide = new QPropertyAnimation(m_panel.get(), "geometry", this);
    m_slide->setDuration(slideDurationMs);
    return *m_panel;
}

std::optional<ScreenGeometry> PanelController::panelScreen(const ScreenLayout& layout) const
{
    if (m_panel) {
        if (std::optional<ScreenGeometry> screen = layout.screenHolding(m_panel->geometry())) return screen;
    }
    return layout.targetScreen();
}

void PanelController::stopSlide()
{
    if (!m_slide) return;
    // Stopping leaves the panel where the slide had brought it; a stopped
    // slide never reports completion.
    disconnect(m_slideCompletion);
    m_slide->stop();
}

void PanelController::slide(const QRect& to, bool easeOut, std::function<void()> completion)
{
    stopSlide();
    m_slide->setEasingCurve(easeOut ? TimingCurves::easeOut() : TimingCurves::easeIn());
    m_slide->setStartValue(m_panel->geometry());
    m_slide->setEndValue(to);
    m_slideCompletion = connect(m_slide, &QAbstractAnimation::finished, this, std::move(completion));
    m_slide->start();
}

void PanelController::show()
{
    if (m_isHiding) {
        ++m_hideGeneration;
        m_isHiding = false;
    } else if (isPanelVisible()) {
        return;
    }
    m_hiddenByOutsideClickAt.reset();

    const ScreenLayout layout = m_platform.screens();
    const std::optional<ScreenGeometry> screen = layout.targetScreen();
    if (!screen) {
        Log::write(QStringLiteral("[Kestrova] no screen available; panel not shown"));
        return;
    }

    std::optional<RunningApplication> front = m_platform.workspace.frontmostApplication();
    if (front && front->processIdentifier == m_platform.workspace.currentProcessIdentifier()) {
        // The shelf itself is in front only while it slides down (on X11 it
        // keeps the focus until it is gone): the application it was opened
        // over is still the one to paste into.
        const bool shelfInFront = m_panel && front->window != 0 && front->window == quint64(m_panel->winId());
        if (!shelfInFront) m_previousApp.reset();
    } else {
        m_previousApp = std::move(front);
    }
    if (m_copyHUD) m_copyHUD->dismiss();

    const int height = PanelFrames::clampedHeight(screen->visibleFrame, m_settings.panelHeight());
    m_finalFrame = PanelFrames::finalFrame(screen->visibleFrame, height);
    const QRect offScreen = PanelFrames::belowScreen(m_finalFrame, screen->frame);

    m_isSettled = false;
    const VisibleItems& visible = m_store.visibleItems();
    m_store.setSelectedItemID(visible.isEmpty() ? std::nullopt : std::optional<QUuid>(visible.first().id));

    KestrovaPanel& panel = ensurePanel();
    if (panel.isVisible()) {
        // It was sliding down: it goes back up from where it is.
        stopSlide();
        panel.setGeometry(m_finalFrame.x(), panel.geometry().y(), m_finalFrame.width(), height);
    } else {
        panel.setGeometry(offScreen);
    }

    setPreviewShown(false);
    // A compositing manager may have started or stopped since the last show.
    if (m_rootView) m_rootView->setCompositing(m_platform.workspace.isCompositing());
    // Only the slides move the shelf. A close destroys the native window:
    // each new one is set up before it maps.
    if (const auto window = quint64(panel.winId()); window != m_windowKeptInPlace) {
        m_platform.workspace.keepInPlace(window);
        m_windowKeptInPlace = window;
    }
    // A panel, not a window of its own in the taskbar and the pager.
    if (!panel.isVisible()) m_platform.workspace.markAsPanel(quint64(panel.winId()), PanelRole::shelf);
    panel.show();
    panel.raise();
    panel.activateWindow();
    m_eventMonitors->install();

    slide(m_finalFrame, true, [this] { didFinishShowing(); });
}

void PanelController::didFinishShowing()
{
    // A hide that started meanwhile stopped this slide; the test stays for
    // completions that arrive late all the same.
    if (!isPanelVisible() || m_isHiding) return;
    m_panel->setGeometry(m_finalFrame);
    m_isSettled = true;
}

void PanelController::hide()
{
    if (!isPanelVisible() || m_isHiding) return;
    m_isHiding = true;
    m_isSettled = false;
    const int generation = ++m_hideGeneration;
    m_eventMonitors->remove();

    setPreviewShown(false);
    m_store.setSearchQuery(QString());
    m_store.setSelectedItemID(std::nullopt);

    emit AppNotifications::shared().kestrovaPanelWillHide();

    stopSlide();
    const QRect frame = m_panel->geometry();
    const ScreenLayout layout = m_platform.screens();
    QRect target;
    if (const std::optional<ScreenGeometry> screen = panelScreen(layout))
        target = PanelFrames::belowScreen(frame, screen->frame);
    else // No screen at all: down by its own height.
        target = frame.translated(0, std::max(frame.height(), 1));

    slide(target, false, [this, generation] {
        if (generation != m_hideGeneration) return; // a show came in between
        m_panel->hide();
        m_isHiding = false;
    });
}

void PanelController::toggle()
{
    if (isPanelVisible() && !m_isHiding)
        hide();
    else
        show();
}

void PanelController::toggleAfterOwnWindowHides()
{
    // A second request restarts the wait.
    delete m_handOver;
    auto* handOver = new QObject(this);
    m_handOver = handOver;
    auto finish = [this, handOver] {
        if (m_handOver != handOver) return;
        m_handOver = nullptr;
        handOver->deleteLater();
        toggle();
    };
    // Only an announced activation counts: the focus can move before the
    // window manager names the new active window, and its announcement would
    // then hide the shelf. The hiding of the shelf on that announcement runs
    // first (it was subscribed first) and finds nothing to hide.
    const qint64 own = m_platform.workspace.currentProcessIdentifier();
    connect(&m_platform.workspaceNotifications, &WorkspaceNotificationCenter::didActivateApplication, handOver,
            [finish, own](const RunningApplication& application) {
                if (application.processIdentifier != own) finish();
            });
    m_platform.scheduler.schedule(handOverFromOwnWindowMs, handOver, finish);
}

void PanelController::toggleFromStatusItem()
{
    if (isPanelVisible() || m_isHiding) {
        hide();
        return;
    }
    if (m_hiddenByOutsideClickAt && m_platform.clock.now() - *m_hiddenByOutsideClickAt < outsideClickGraceSeconds) {
        m_hiddenByOutsideClickAt.reset();
        return;
    }
    show();
}

void PanelController::hideAfterOutsideClick()
{
    m_hiddenByOutsideClickAt = m_platform.clock.now();
    hide();
}

void PanelController::applyPanelHeight(double panelHeight)
{
    if (!isPanelVisible() || m_isHiding) return;
    const std::optional<ScreenGeometry> screen = panelScreen(m_platform.screens());
    if (!screen) return;
    m_finalFrame =
        PanelFrames::finalFrame(screen->visibleFrame, PanelFrames::clampedHeight(screen->visibleFrame, panelHeight));
    if (m_slide->state() == QAbstractAnimation::Running) {
        // Sliding up: the slide ends at the new frame instead of putting the
        // old one back when it completes.
        m_slide->setEndValue(m_finalFrame);
        return;
    }
    m_panel->setGeometry(m_finalFrame);
}

void PanelController::reconcilePreview(const std::optional<QUuid>& selectedItemID)
{
    if (!m_isPreviewShown) return;
    if (selectedItemID && m_store.visibleItems().contains(*selectedItemID)) return;
    setPreviewShown(false);
}

std::optional<ClipboardItem> PanelController::selectedItem() const
{
    const VisibleItems& visible = m_store.visibleItems();
    if (visible.isEmpty()) return std::nullopt;
    if (const std::optional<QUuid>& id = m_store.selectedItemID()) {
        if (const qsizetype row = visible.indexOf(*id); row >= 0) return visible.at(row);
    }
    return visible.first();
}
