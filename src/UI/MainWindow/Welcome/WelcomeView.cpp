/*
 * Assembles the Welcome page once in the constructor: a hero, three status cards, a quick-start
 * row and two action buttons, stacked in one column. The constructor then keeps them current from
 * the services it was given. The history count follows the store's itemsChanged, the shelf step's
 * caps follow hotkey changes one event-loop turn late, and the updates card follows the updater's
 * setting. The permission status is polled on a timer while the window is visible, and read again
 * on show and when the application becomes active. On every resize or content layout request,
 * fitToViewport shrinks selected gaps, up to mostSqueezed pixels, so the page fits without
 * scrolling.
 */
#include "UI/MainWindow/Welcome/WelcomeView.h"

#include "Core/Models/KestrovaConstants.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/HistoryStore.h"
#include "Core/UpdaterService.h"
#include "Platform/Workspace.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Brand/BrandMark.h"
#include "UI/MainWindow/Brand/GradientNumber.h"
#include "UI/MainWindow/Brand/MainButton.h"
#include "UI/MainWindow/Brand/MainLabel.h"
#include "UI/MainWindow/Brand/MainSectionTitle.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "UI/MainWindow/Welcome/QuickStartStep.h"
#include "UI/MainWindow/Welcome/WelcomeHero.h"
#include "UI/MainWindow/Welcome/WelcomeStatusCard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int actionsShadowRoom = 12;

// The page's gaps at full size, and the most each gives up to fit.
constexpr int blockSpacing = 22;
constexpr int topPadding = 30;
constexpr int heroPadding = 24;
constexpr int blockGaps = 3;
constexpr int mostBlockCut = 12;
constexpr int mostTopCut = 16;
constexpr int mostHeroCut = 12; // above and below the brand mark each
// Ties the cuts to the public limit: 3 × 12 + 16 + 2 × 12 = 76. Changing any of them without
// mostSqueezed fails to compile.
static_assert(blockGaps * mostBlockCut + mostTopCut + 2 * mostHeroCut == WelcomeView::mostSqueezed);

// The permission card's tints: green when granted, orange for every other status.
const QColor green = QColor::fromRgb(52, 199, 89);
const QColor orange = QColor::fromRgb(255, 149, 0);

// Shared by the notGranted and possiblyStale details; the possiblyStale detail appends its
// explanation to it.
const QString notGrantedDetail = QStringLiteral("Needed so Kestrova can paste for you instead of just copying.");

// A layout on its own widget, flush with the widget's edges.
template <typename Layout> Layout* flushLayout(QWidget* owner, int spacing)
{
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Counts only items whose pinboardID tests false. An empty list gives 0.
qsizetype historyCount(const QList<ClipboardItem>& items)
{
    return std::count_if(items.cbegin(), items.cend(), [](const ClipboardItem& item) { return !item.pinboardID; });
}

} // namespace

WelcomeView::WelcomeView(MainWindowServices services, QWidget* parent)
    : QScrollArea(parent), m_services(std::move(services)), m_refreshTimer(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    m_column = column;
    // 24 below the actions, 12 of them inside the actions' row (their shadow's room).
    column->setContentsMargins(24, topPadding, 24, 24 - actionsShadowRoom);
    column->setSpacing(blockSpacing);
    column->addWidget(makeHero());
    column->addWidget(makeStatusRow());
    column->addWidget(makeQuickStart());
    column->addWidget(makeActions());
    column->addStretch();
    setWidget(content);
    // The filter on the content widget routes its LayoutRequest events to eventFilter. The page is
    // then refitted whenever a card's new text changes its height.
    content->installEventFilter(this);

    // Both cards start from the default notGranted status and the current updater state. showEvent
    // and the timer read the real permission later.
    showAccessibility();
    showUpdates();

    HistoryStore& store = m_services.store;
    // The count is shown at once from the store's current items, then recomputed from the list
    // each itemsChanged carries.
    showHistoryCount(historyCount(store.items()));
    connect(&store, &HistoryStore::itemsChanged, this,
            [this](const QList<ClipboardItem>& items) { showHistoryCount(historyCount(items)); });

    AppSettings& settings = m_services.settings;
    // Both hotkey values are read when the lambda runs, so a deferred call sees whatever is stored
    // by then.
    auto showShortcut = [this, &settings] {
        m_shelfStep->setKeys(ShortcutDisplay::keyCapsOrDefault(settings.hotkeyKeyCode(), settings.hotkeyModifiers()));
    };
    // The settings announce before they store: read them on the next turn.
    auto followShortcut = [this, showShortcut] { QTimer::singleShot(0, this, showShortcut); };
    connect(&settings, &AppSettings::hotkeyKeyCodeChanged, this, followShortcut);
    connect(&settings, &AppSettings::hotkeyModifiersChanged, this, followShortcut);

    connect(&m_services.updater, &UpdaterService::automaticallyChecksForUpdatesChanged, this,
            [this] { showUpdates(); });

    // Fires every refreshIntervalMs, 1500 ms. The timer keeps running while the window is hidden,
    // and refreshTick skips the read then.
    m_refreshTimer->setInterval(refreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &WelcomeView::refreshTick);
    m_refreshTimer->start();
    // Returning to the application reads the permission at once instead of waiting up to 1.5 s for
    // the next tick.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) refreshAccessibility();
    });
}

const QUrl& WelcomeView::documentationURL()
{
    // Built on the first call and shared after that; the returned reference stays valid for the
    // rest of the program.
    static const QUrl url = KestrovaConstants::documentationURL();
    return url;
}

// Granted and notGranted have fixed texts. possiblyStale appends its explanation to the
// not-granted text after a space, and stale shows the explanation alone. A missing explanation
// becomes an empty string, so stale without one gives an empty detail, and the card then hides
// that label.
QString WelcomeView::accessibilityDetail(const AccessibilityStatus& status)
{
    switch (status.kind()) {
    case AccessibilityStatus::Case::granted:
        return QStringLiteral("Kestrova can paste straight into the app you were using.");
    case AccessibilityStatus::Case::notGranted: return notGrantedDetail;
    case AccessibilityStatus::Case::possiblyStale:
        return notGrantedDetail + u' ' + status.explanation().value_or(QString());
    case AccessibilityStatus::Case::stale: return status.explanation().value_or(QString());
    }
    // Reached only for a kind outside the four cases, and gives an empty detail.
    return {};
}

void WelcomeView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Each show reads the permission and asks the updater service to refresh, so entering the page
    // shows current values without waiting for the timer.
    refreshAccessibility();
    m_services.updater.refreshFromUpdater();
}

void WelcomeView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The viewport's new height changes how much the gaps must give up, so the page is refitted
    // after the base class has resized.
    fitToViewport();
}

bool WelcomeView::eventFilter(QObject* watched, QEvent* event)
{
    // A card that changed its text asks for a new layout first.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) fitToViewport();
    return QScrollArea::eventFilter(watched, event);
}

void WelcomeView::fitToViewport()
{
    QWidget* content = widget();
    // Both are null until the constructor has installed the content, so resize events during
    // construction stop here.
    if (!content || !m_column) return;
    const int width = viewport()->width();
    // heightForWidth gives the content's height when wrapped to the viewport's width. It returns
    // -1 when the height does not depend on width, and the size hint is used then.
    int height = content->heightForWidth(width);
    if (height < 0) height = content->sizeHint().height();
    // The gaps add to the height one for one: the height at full spacing
    // is the one now plus what they gave up.
    const int overflow = height + m_squeezed - viewport()->height();
    // Example: content 900 high, with 20 already squeezed, in an 880 viewport gives an overflow of
    // 40. A 1000-high page would overflow by 140, which is clamped to 76, and the rest scrolls.
    // Content that fits gives 0 and restores the full spacing.
    squeeze(std::clamp(overflow, 0, mostSqueezed));
}

void WelcomeView::squeeze(int pixels)
{
    // Each gap gives up its share, rounded up, so the sum covers `pixels`.
    const auto share = [pixels](int most) { return (most * pixels + mostSqueezed - 1) / mostSqueezed; };
    // Example: for 40 pixels, block gives up (12 × 40 + 75) / 76 = 7, top (16 × 40 + 75) / 76 = 9,
    // and hero 7. The total is 3 × 7 + 9 + 2 × 7 = 44, at least 40. 0 gives full spacing and 76
    // gives every full cut.
    const int block = blockSpacing - share(mostBlockCut);
    const int top = topPadding - share(mostTopCut);
    const int hero = heroPadding - share(mostHeroCut);
    // Computed from the gaps actually applied rather than from pixels, so m_squeezed records what
    // the layout really gave up. fitToViewport adds exactly that back on its next call.
    const int squeezed = blockGaps * (blockSpacing - block) + (topPadding - top) + 2 * (heroPadding - hero);
    // Returning early also skips the spacing and margin setters, so an unchanged result causes no
    // further layout pass.
    if (squeezed == m_squeezed) return; // a layout changed only when the gaps change
    m_squeezed = squeezed;
    m_column->setSpacing(block);
    const QMargins margins = m_column->contentsMargins();
    // Only the top margin shrinks; the sides keep 24 and the bottom keeps 24 minus
    // actionsShadowRoom.
    m_column->setContentsMargins(margins.left(), top, margins.right(), margins.bottom());
    const QMargins inHero = m_heroRow->contentsMargins();
    // The hero gives up the same amount above and below its content.
    m_heroRow->setContentsMargins(inHero.left(), hero, inHero.right(), hero);
}

void WelcomeView::refreshTick()
{
    // isWindowVisible is optional; without it, a tick never reads the status.
    if (m_services.isWindowVisible && m_services.isWindowVisible()) refreshAccessibility();
}

void WelcomeView::refreshAccessibility()
{
    // Without a status provider, the card keeps the default notGranted status.
    if (!m_services.accessibilityStatus) return;
    const AccessibilityStatus status = m_services.accessibilityStatus();
    // An unchanged status skips showAccessibility. Otherwise every 1.5 s tick would build a new
    // footer with a new Check Again button and delete the old one.
    if (status == m_accessibility) return;
    m_accessibility = status;
    showAccessibility();
}

QWidget* WelcomeView::makeHero()
{
    auto* hero = new WelcomeHero;
    auto* row = new QHBoxLayout(hero);
    // Kept so squeeze can change the hero's top and bottom margins.
    m_heroRow = row;
    row->setContentsMargins(heroPadding, heroPadding, heroPadding, heroPadding);
    row->setSpacing(20);
    row->addWidget(new BrandMark(96));
    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    // Stretches above and below the two lines centre them vertically beside the brand mark.
    text->addStretch();
    text->addWidget(new MainLabel(QStringLiteral("Welcome to Kestrova"), 26, QFont::Bold));
    text->addWidget(new MainLabel(QStringLiteral("Everything you copy, ready to paste."), 14, QFont::Normal,
                                  MainLabel::Tone::secondary));
    text->addStretch();
    row->addLayout(text);
    row->addStretch();
    return hero;
}

QWidget* WelcomeView::makeStatusRow()
{
    auto* rowWidget = new QWidget;
    auto* row = flushLayout<QHBoxLayout>(rowWidget, 12);
    m_accessibilityCard = new WelcomeStatusCard;
    m_updatesCard = new WelcomeStatusCard;
    m_historyCard = new WelcomeStatusCard;
    // Each card gets stretch 1, so the three share the row's width equally.
    for (WelcomeStatusCard* card : {m_accessibilityCard, m_updatesCard, m_historyCard})
        row->addWidget(card, 1);

    auto* footer = new QWidget;
    auto* line = flushLayout<QHBoxLayout>(footer, 5);
    m_countFigure = new GradientNumber(20);
    m_countWords = new MainLabel(QString(), 11, QFont::Normal, MainLabel::Tone::secondary);
    // Baseline alignment sets the large figure and its small words on one text line.
    line->addWidget(m_countFigure, 0, Qt::AlignBaseline);
    line->addWidget(m_countWords, 0, Qt::AlignBaseline);
    line->addStretch();
    // The history card's symbol, title and detail are set only here. Afterwards showHistoryCount
    // updates only the footer's two labels.
    m_historyCard->setContent(QStringLiteral("clock.arrow.circlepath"), Brand::indigo(), QStringLiteral("History"),
                              QStringLiteral("Unlimited by default — trim it in Settings whenever you like."), footer);
    return rowWidget;
}

QWidget* WelcomeView::makeQuickStart()
{
    auto* block = new QWidget;
    auto* column = flushLayout<QVBoxLayout>(block, 8);
    column->addWidget(new MainSectionTitle(QStringLiteral("Quick start")));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    const AppSettings& settings = m_services.settings;
    // The shelf step is created first because it is kept for setKeys on hotkey changes. It is
    // still added second, so the row reads 1, 2, 3.
    m_shelfStep = new QuickStartStep(
        2, QStringLiteral("Open the shelf"), QStringLiteral("The shelf slides up over whatever you're working in."),
        ShortcutDisplay::keyCapsOrDefault(settings.hotkeyKeyCode(), settings.hotkeyModifiers()));
    row->addWidget(new QuickStartStep(1, QStringLiteral("Copy anything"),
                                      QStringLiteral("Text, images, files, links, colors — Kestrova keeps every one."),
                                      ShortcutDisplay::keyCaps(QKeySequence(Qt::CTRL | Qt::Key_C))),
                   1);
    row->addWidget(m_shelfStep, 1);
    row->addWidget(new QuickStartStep(3, QStringLiteral("Press Return"),
                                      QStringLiteral("The item is pasted back into the app you came from."),
                                      ShortcutDisplay::keyCaps(QKeySequence(Qt::Key_Return))),
                   1);
    column->addLayout(row);
    return block;
}

QWidget* WelcomeView::makeActions()
{
    auto* block = new QWidget;
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, actionsShadowRoom); // the primary button's shadow draws there
    row->setSpacing(10);
    auto* openShelf = new MainButton(MainButton::Style::primary, QStringLiteral("Open the Shelf"));
    connect(openShelf, &QAbstractButton::clicked, this, [this] {
        // openShelf is optional; without it the button does nothing.
        if (m_services.openShelf) m_services.openShelf();
    });
    auto* documentation = new MainButton(MainButton::Style::secondary, QStringLiteral("View Documentation"));
    connect(documentation, &QAbstractButton::clicked, this,
            [this] { m_services.workspace.openURL(documentationURL()); });
    row->addWidget(openShelf);
    row->addWidget(documentation);
    row->addStretch();
    return block;
}

void WelcomeView::showAccessibility()
{
    // Any status but granted shows the orange warning with a footer. Granted passes null, so
    // setContent deletes the previous footer.
    const bool granted = m_accessibility.isGranted();
    m_accessibilityCard->setContent(granted ? QStringLiteral("checkmark.circle.fill")
                                            : QStringLiteral("exclamationmark.triangle.fill"),
                                    granted ? green : orange, QStringLiteral("Accessibility"),
                                    accessibilityDetail(m_accessibility), granted ? nullptr : accessibilityFooter());
}

// On Linux the permission is the X server's XTEST extension: nothing to
// grant and nothing to open, so the card offers to look again.
QWidget* WelcomeView::accessibilityFooter()
{
    auto* footer = new QWidget;
    auto* column = flushLayout<QVBoxLayout>(footer, 6);
    auto* checkAgain = new QPushButton(QStringLiteral("Check Again"));
    checkAgain->setDefault(true);
    // The prominent kind: filled with the accent colour.
    QPalette prominent = checkAgain->palette();
    // The fill takes the palette's Highlight and HighlightedText colours, so it follows the
    // current style's accent.
    prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    checkAgain->setPalette(prominent);
    checkAgain->setFont(Brand::font(11, QFont::Medium));
    checkAgain->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The prompt is optional, and the status is read again either way. If the status changed, the
    // card's footer and this button are replaced.
    connect(checkAgain, &QPushButton::clicked, this, [this] {
        if (m_services.promptForAccessibility) m_services.promptForAccessibility();
        refreshAccessibility();
    });
    column->addWidget(checkAgain);
    // The extra hint appears only for notGranted; possiblyStale and stale get the button alone.
    if (m_accessibility.kind() == AccessibilityStatus::Case::notGranted) {
        column->addWidget((new MainLabel(QStringLiteral("Start the X server with its XTEST extension."), 11,
                                         QFont::Normal, MainLabel::Tone::secondary))
                              ->wrapping());
    }
    return footer;
}

void WelcomeView::showUpdates()
{
    UpdaterService& updater = m_services.updater;
    // Without an updater the card shows fixed text and passes a null footer. setContent then
    // deletes any earlier toggle footer, and the m_updatesToggle QPointer goes null.
    if (!updater.hasUpdater()) {
        m_updatesCard->setContent(QStringLiteral("arrow.triangle.2.circlepath"), Brand::violet(),
                                  QStringLiteral("Auto-updates"),
                                  QStringLiteral("Updates come with a newer package or build of Kestrova."), nullptr);
        return;
    }
    // The footer is reused while the toggle is alive, so repeated calls only update the switch's
    // state. A null toggle forces a new footer.
    QWidget* footer = m_updatesToggle ? m_updatesCard->footer() : nullptr;
    if (!footer) {
        // The label, then a small on/off switch.
        footer = new QWidget;
        auto* row = flushLayout<QHBoxLayout>(footer, 8);
        row->addWidget(new MainLabel(QStringLiteral("Check automatically"), 11));
        m_updatesToggle = new ToggleSwitch(QStringLiteral("Check automatically"));
        row->addWidget(m_updatesToggle);
        row->addStretch();
        // Clicks on the switch write straight to the updater, and its change signal then calls
        // showUpdates again.
        connect(m_updatesToggle, &QCheckBox::toggled, &updater, &UpdaterService::setAutomaticallyChecksForUpdates);
    }
    // toggled is blocked while syncing from the updater, so setting the switch doesn't write the
    // same value back.
    const QSignalBlocker quiet(m_updatesToggle);
    m_updatesToggle->setChecked(updater.automaticallyChecksForUpdates());
    m_updatesCard->setContent(QStringLiteral("arrow.triangle.2.circlepath"), Brand::violet(),
                              QStringLiteral("Auto-updates"),
                              QStringLiteral("New versions come from ") + updater.updateFeedHost() +
                                  QStringLiteral(" and are signature-checked before they install."),
                              footer);
}

void WelcomeView::showHistoryCount(qsizetype count)
{
    m_countFigure->setText(QString::number(count));
    // Only a count of exactly 1 takes the singular; 0 and all larger counts read "items captured".
    m_countWords->setText(count == 1 ? QStringLiteral("item captured") : QStringLiteral("items captured"));
}

QString WelcomeView::historyCountText() const
{
    return m_countFigure->text();
}

QString WelcomeView::historyCountWords() const
{
    return m_countWords->text();
}
