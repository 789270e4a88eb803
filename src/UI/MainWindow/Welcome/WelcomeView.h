#pragma once
#include "Core/Paste/AccessibilityStatus.h"
#include "UI/MainWindow/Window/MainWindowServices.h"

#include <QCheckBox>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>

class MainButton;
class QBoxLayout;
class QLabel;
class QTimer;
class QuickStartStep;
class WelcomeStatusCard;

// The Welcome page: a greeting, three live status cards (paste permission,
// updates, history size), the quick start with the keys involved, and two
// actions (open the shelf, read the documentation). Built afresh each time
// the page is entered; the permission card follows the status while the
// main window is on screen.
class WelcomeView : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr int refreshIntervalMs = 1500;

    explicit WelcomeView(MainWindowServices services, QWidget* parent = nullptr);

    static const QUrl& documentationURL();
    // The permission card's detail text for a status.
    static QString accessibilityDetail(const AccessibilityStatus& status);

    // The last status read; notGranted until the first refresh.
    const AccessibilityStatus& accessibility() const { return m_accessibility; }
    // Reads the status and redraws the card when it changed.
    void refreshAccessibility();
    // The repeating refresh: reads only while the main window is on screen.
    void refreshTick();

    WelcomeStatusCard* accessibilityCard() const { return m_accessibilityCard; }
    WelcomeStatusCard* updatesCard() const { return m_updatesCard; }
    WelcomeStatusCard* historyCard() const { return m_historyCard; }
    QuickStartStep* shelfStep() const { return m_shelfStep; }
    // The updates card's switch; null without an updater.
    QCheckBox* updatesToggle() const { return m_updatesToggle; }
    // The history card's figure and its words ("item captured" / "items captured").
    QString historyCountText() const;
    QString historyCountWords() const;

    // How many pixels the page's gaps gave up so that it fits its window
    // without scrolling; 0 when it fits at its full spacing.
    int squeezed() const { return m_squeezed; }
    // The most the gaps can give up: beyond it the page scrolls.
    static constexpr int mostSqueezed = 76;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeHero();
    QWidget* makeStatusRow();
    QWidget* makeQuickStart();
    QWidget* makeActions();
    void showAccessibility();
    void showUpdates();
    void showHistoryCount(qsizetype count);
    QWidget* accessibilityFooter();
    // Wider fonts than the design's (DejaVu Sans, Debian's) wrap the cards
    // onto more lines: the gaps between the blocks, above them and inside
    // the hero give way, as little as needed, before the actions are cut.
    void fitToViewport();
    void squeeze(int pixels);

    MainWindowServices m_services;
    AccessibilityStatus m_accessibility = AccessibilityStatus::notGranted();
    WelcomeStatusCard* m_accessibilityCard = nullptr;
    WelcomeStatusCard* m_updatesCard = nullptr;
    WelcomeStatusCard* m_historyCard = nullptr;
    QuickStartStep* m_shelfStep = nullptr;
    QPointer<QCheckBox> m_updatesToggle;
    QLabel* m_countFigure = nullptr;
    QLabel* m_countWords = nullptr;
    QTimer* m_refreshTimer;
    QBoxLayout* m_column = nullptr;
    QBoxLayout* m_heroRow = nullptr;
    int m_squeezed = 0;
};
