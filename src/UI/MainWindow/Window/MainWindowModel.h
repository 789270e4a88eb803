#pragma once
#include "UI/MainWindow/Window/MainTab.h"

#include <QObject>

// The main window's observable state: the page on show. Written by
// MainWindowController::show and by the sidebar.
class MainWindowModel : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    MainTab tab() const { return m_tab; }
    // Announces every assignment, equal values included, before storing it.
    void setTab(MainTab tab);

  signals:
    void tabChanged(MainTab tab);

  private:
    MainTab m_tab = MainTab::welcome;
};
