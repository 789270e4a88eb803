/*
 * Lays the sidebar beside a page host and keeps the host on the model's tab. Each tab change the
 * model announces reaches showPage, which builds a new page through makePage. While the view is
 * visible, a snapshot of the old page fades away over the new one; a hidden view deletes the old
 * page at once.
 */
#include "UI/MainWindow/Window/MainWindowView.h"

#include "Core/UpdaterService.h"
#include "UI/Common/TimingCurves.h"
#include "UI/MainWindow/About/AboutView.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Welcome/WelcomeView.h"
#include "UI/MainWindow/Window/MainSidebar.h"
#include "UI/MainWindow/Window/MainWindowModel.h"
#include "UI/MainWindow/Window/PlaceholderPage.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedLayout>

namespace {

// Fades a widget between two opacities; the effect goes when the fade ends,
// so a settled page draws without it.
void fade(QWidget* widget, qreal from, qreal to, std::function<void()> done = {})
{
    // The effect is a child of the widget, and installing it replaces any effect the widget had.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(MainWindowView::transitionMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(TimingCurves::easeInOut());
    // The widget is the connection's context, so the clean-up never runs after the widget is gone;
    // removing the effect deletes it.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, done = std::move(done)] {
        widget->setGraphicsEffect(nullptr);
        if (done) done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

MainWindowView::MainWindowView(MainWindowModel& model, MainWindowServices services, QString buildNumber,
                               QWidget* parent)
    : QWidget(parent), m_model(model), m_services(std::move(services)), m_buildNumber(std::move(buildNumber)),
      m_sidebar(new MainSidebar(model, QStringLiteral("Version ") + m_services.updater.currentVersionString())),
      m_pageHost(new QWidget), m_pageTab(model.tab())
{
    setMinimumSize(780, 540);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_pageHost, 1);
    auto* stack = new QStackedLayout(m_pageHost);
    // StackAll keeps every widget of the host visible, so the leaving picture and the new page can
    // overlap during the fade.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_pageHost->setAutoFillBackground(true);
    m_pageHost->setBackgroundRole(QPalette::Window);

    showPage(model.tab(), false);
    connect(&model, &MainWindowModel::tabChanged, this, [this](MainTab tab) {
        // setTab announces equal values too; comparing with the tab already built keeps a repeated
        // selection from rebuilding the page. A hidden view switches without a fade.
        if (tab != m_pageTab) showPage(tab, isVisible());
    });
}

void MainWindowView::setPageFactory(MainTab tab, PageFactory factory)
{
    m_factories.insert(int(tab), std::move(factory));
    if (tab == m_pageTab) showPage(tab, false);
}

QWidget* MainWindowView::makePage(MainTab tab)
{
    // A registered factory wins only when it holds a callable; an empty one falls back to the
    // defaults below.
    if (const auto it = m_factories.constFind(int(tab)); it != m_factories.constEnd() && *it) return (*it)(m_services);
    switch (tab) {
    case MainTab::welcome: return new WelcomeView(m_services);
    case MainTab::about: return new AboutView(m_services, m_buildNumber);
    case MainTab::shortcuts:
    case MainTab::settings: return new PlaceholderPage(MainTabs::title(tab));
    }
    return new PlaceholderPage(MainTabs::title(tab));
}

void MainWindowView::showPage(MainTab tab, bool animated)
{
    auto* stack = static_cast<QStackedLayout*>(m_pageHost->layout());
    QWidget* old = m_page;
    m_pageTab = tab;
    m_page = makePage(tab);
    m_page->setAccessibleName(MainTabs::title(tab));
    stack->addWidget(m_page);
    stack->setCurrentWidget(m_page);
    if (!old) return;
    if (!animated) {
        delete old;
        return;
    }
    // The old page leaves as a picture of itself, fading out over the new one.
    auto* leaving = new QLabel(m_pageHost);
    // The picture must be taken before the old page is deleted.
    leaving->setPixmap(old->grab());
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    delete old;
    stack->addWidget(leaving);
    leaving->show();
    // Raised above the new page, which fades in from transparent beneath it.
    leaving->raise();
    fade(m_page, 0, 1);
    // Both fades share one duration; the picture deletes itself when its fade ends, leaving only
    // the new page.
    fade(leaving, 1, 0, [leaving] { leaving->deleteLater(); });
}
