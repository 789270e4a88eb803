#pragma once
#include "UI/MainWindow/MainTab.h"

#include <QWidget>

class MainTabListModel;
class MainWindowModel;
class QLabel;
class QListView;

// The main window's sidebar, 200 wide: the brand header, one row per page
// (a list view over MainTabListModel), and the version line at the bottom.
// Picking a row writes the model's tab; the selection follows the model.
class MainSidebar : public QWidget {
    Q_OBJECT
  public:
    MainSidebar(MainWindowModel& model, const QString& versionLine, QWidget* parent = nullptr);

    QListView* rows() const { return m_rows; }
    QString versionLine() const;
    // The row the selection shows.
    MainTab selectedTab() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void select(MainTab tab);

    MainWindowModel& m_model;
    MainTabListModel* m_tabs;
    QListView* m_rows;
    QLabel* m_version;
    bool m_selecting = false;
};
