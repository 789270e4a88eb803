#pragma once
#include "UI/MainWindow/Window/MainTab.h"

#include <QHash>
#include <QWidget>
#include <optional>

class MainTabListModel;
class MainWindowModel;
class QLabel;
class QListView;
class QVariantAnimation;

// The main window's sidebar, 200 wide: the brand header, one row per page
// (a list view over MainTabListModel), and the version line at the bottom.
// Picking a row writes the model's tab; the selection follows the model.
class MainSidebar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int hoverFadeMs = 120;

    MainSidebar(MainWindowModel& model, const QString& versionLine, QWidget* parent = nullptr);

    QListView* rows() const { return m_rows; }
    QString versionLine() const;
    // The row the selection shows.
    MainTab selectedTab() const;
    // The row under the pointer, and how far its hover fill has faded in or out.
    std::optional<MainTab> hoveredTab() const;
    qreal hoverProgress(MainTab tab) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void select(MainTab tab);
    // The row whose capsule holds the point; -1 for none.
    int rowAt(const QPoint& point) const;
    void setHoveredRow(int row);
    qreal hoverProgress(int row) const;

    MainWindowModel& m_model;
    MainTabListModel* m_tabs;
    QListView* m_rows;
    QLabel* m_version;
    bool m_selecting = false;
    int m_hoveredRow = -1;
    // One fade per row that was ever hovered, so a row left behind fades out
    // while its neighbour fades in.
    QHash<int, QVariantAnimation*> m_hoverFades;
};
