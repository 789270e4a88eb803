#include "UI/MainWindow/Window/MainWindowController.h"

#include "Core/Log.h"
#include "Platform/ActivationPolicy.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <optional>

namespace {

MainWindowController* sharedController = nullptr;

// An ordinary titled window: what shows the program in the taskbar.
// Panels (tool windows, popups), dialogs and frameless windows never count.
bool isTitledWindow(const QWidget* widget)
{
    return widget && widget->isWindow() && widget->windowType() == Qt::Window &&
           !widget->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The main window's frame: the view fills it and the menu bar lies over
// its top edge, where the design leaves room for a title bar.
class MainWindowFrame : public QWidget {
  public:
    MainWindowFrame() : QWidget(nullptr, Qt::Window) {}
    void setParts(QWidget* view, QWidget* menuBar)
    {
        m_view = view;
        m_menuBar = menuBar;
        layoutParts();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { layoutParts(); }
    // A press that no control took lands here: the window moves with its
    // background, as it would by its title bar. The move starts once the
    // pointer has travelled a drag distance, so a plain click never hands
    // the pointer to the window manager (a move asked for after the button
    // is already up never ends). The window manager moves it when it can;
    // without one the window follows the pointer itself.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        event->accept();
        m_pressedAt = event->globalPosition().toPoint();
        m_dragOffset.reset();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_pressedAt || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
        const QPoint at = event->globalPosition().toPoint();
        if (!m_dragOffset) {
            if ((at - *m_pressedAt).manhattanLength() < QApplication::startDragDistance()) return;
            if (windowHandle() && windowHandle()->startSystemMove()) {
                m_pressedAt.reset();
                return;
            }
            m_dragOffset = *m_pressedAt - pos();
        }
        move(at - *m_dragOffset);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_pressedAt.reset();
        m_dragOffset.reset();
        QWidget::mouseReleaseEvent(event);
    }

  private:
    void layoutParts()
    {
        if (m_view) m_view->setGeometry(rect());
        if (m_menuBar) {
            m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
            m_menuBar->raise();
        }
    }
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_menuBar;
    std::optional<QPoint> m_pressedAt;
    std::optional<QPoint> m_dragOffset;
};

} // namespace

MainWindowController::MainWindowController(Platform platform, QObject* parent)
    : QObject(parent), m_platform(std::move(platform))
{
    sharedController = this;
}

MainWindowController::~MainWindowController()
{
    if (sharedController == this) sharedController = nullptr;
    if (m_observersInstalled) qApp->removeEventFilter(this);
    m_window.reset();
}

MainWindowController* MainWindowController::shared()
{
    return sharedController;
}

void MainWindowController::configure(HistoryStore* store, std::function<void()> openShelf)
{
    m_store = store;
    m_openShelf = std::move(openShelf);
    installWindowObserversIfNeeded();
}

void MainWindowController::show(MainTab tab)
{
    if (!m_store) {
        Log::write(QStringLiteral("[Kestrova] main window requested before configure(store:openShelf:); ignoring"));
        return;
    }
    m_model.setTab(tab);
    installWindowObserversIfNeeded();
    if (m_platform.policy.policy() != ActivationPolicy::Policy::regular)
        m_platform.policy.setPolicy(ActivationPolicy::Policy::regular);
    if (!m_window) makeWindow();
    m_wasClosedByUser = false;
    if (!m_hasBeenPositioned) {
        const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
        m_hasBeenPositioned = true;
    }
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowController::reopen()
{
    show(m_window && !m_wasClosedByUser ? m_model.tab() : MainTab::welcome);
}

void MainWindowController::setMainMenu(MainMenuBar::Actions actions)
{
    m_menuActions = std::move(actions);
    if (m_window) installMenuBar();
}

void MainWindowController::setPageFactory(MainTab tab, MainWindowView::PageFactory factory)
{
    m_pageFactories.insert(int(tab), factory);
    if (m_view) m_view->setPageFactory(tab, std::move(factory));
}

bool MainWindowController::isWindowVisible() const
{
    return m_window && m_window->isVisible() && !m_window->isMinimized();
}

void MainWindowController::makeWindow()
{
    auto frame = std::make_unique<MainWindowFrame>();
    frame->setWindowTitle(QStringLiteral("Kestrova"));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    // Closable and minimisable, not resizable.
    frame->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint);
    frame->setFixedSize(width, height);

    QPointer<MainWindowController> self(this);
    MainWindowServices services{
        *m_store,
        m_platform.settings,
        m_platform.updater,
        m_platform.workspace,
        m_platform.accessibilityStatus,
        m_platform.promptForAccessibility,
        [self] { return self && self->isWindowVisible(); },
        // Looked up at the moment of the click: a later configure() wins.
        [self] {
            if (self && self->m_openShelf) self->m_openShelf();
        },
    };
    m_view = new MainWindowView(m_model, std::move(services), m_platform.buildNumber, frame.get());
    for (auto it = m_pageFactories.cbegin(); it != m_pageFactories.cend(); ++it)
        m_view->setPageFactory(MainTab(it.key()), it.value());
    frame->setParts(m_view, nullptr);
    m_window = std::move(frame);
    if (m_menuActions) installMenuBar();
}

void MainWindowController::installMenuBar()
{
    delete m_menuBar;
    m_menuBar = new MainMenuBar(*m_menuActions, m_window.get());
    m_menuBar->setAutoFillBackground(false);
    m_menuBar->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; }"));
    static_cast<MainWindowFrame*>(m_window.get())->setParts(m_view, m_menuBar);
    m_menuBar->show();
}

void MainWindowController::installWindowObserversIfNeeded()
{
    if (m_observersInstalled) return;
    m_observersInstalled = true;
    qApp->installEventFilter(this);
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Close && type != QEvent::Hide && type != QEvent::WindowActivate) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow()) return false;
    // A dialog is dismissed by hiding it; other windows close. Hiding an
    // ordinary window (ordering it out, minimising) is no close.
    const bool closes =
        type == QEvent::Close || (type == QEvent::Hide && !event->spontaneous() && widget->windowType() == Qt::Dialog);
    if (type != QEvent::WindowActivate && !closes) return false;
    // Handled on a later turn, outside the event.
    QPointer<QWidget> window(widget);
    QPointer<MainWindowController> self(this);
    QTimer::singleShot(0, this, [self, window, type] {
        if (!self) return;
        if (type == QEvent::WindowActivate)
            self->windowDidBecomeKey(window);
        else
            self->windowWillClose(window);
    });
    return false;
}

void MainWindowController::windowWillClose(QWidget* window)
{
    // A close that was refused leaves the window on screen.
    if (window && window->isVisible()) return;
    if (window && window == m_window.get()) m_wasClosedByUser = true;
    revertToAccessoryIfNoWindowsRemain(window);
}

void MainWindowController::windowDidBecomeKey(QWidget* window)
{
    if (!isTitledWindow(window) || !window->isVisible()) return;
    if (m_platform.policy.policy() != ActivationPolicy::Policy::regular)
        m_platform.policy.setPolicy(ActivationPolicy::Policy::regular);
}

void MainWindowController::revertToAccessoryIfNoWindowsRemain(QWidget* excluding)
{
    if (m_platform.policy.policy() != ActivationPolicy::Policy::regular) return;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window == excluding || !isTitledWindow(window)) continue;
        if (window->isVisible()) return;
    }
    m_platform.policy.setPolicy(ActivationPolicy::Policy::accessory);
}
