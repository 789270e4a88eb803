#pragma once
#include "UI/MainWindow/Window/MainTab.h"
#include "UI/MainWindow/Window/MainWindowServices.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class MainSidebar;
class MainWindowModel;

// What fills the main window: the sidebar beside the page of the model's
// tab. Every change of tab builds a fresh page (so a page's own state starts
// anew each time it is entered) and cross-fades it in over 0.22 s. The
// page for a tab comes from its factory: Welcome and About by default, a
// plain placeholder for Shortcuts and Settings until their pages are given
// with setPageFactory.
class MainWindowView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int transitionMs = 220;
    using PageFactory = std::function<QWidget*(const MainWindowServices&)>;

    // buildNumber: for the About page's version line.
    MainWindowView(MainWindowModel& model, MainWindowServices services, QString buildNumber, QWidget* parent = nullptr);

    // Replaces the page built for a tab; the shown page is rebuilt at once
    // when it is that tab's.
    void setPageFactory(MainTab tab, PageFactory factory);

    MainSidebar* sidebar() const { return m_sidebar; }
    // The page on show; it belongs to the view and goes with the next change.
    QWidget* page() const { return m_page; }
    MainTab pageTab() const { return m_pageTab; }

  private:
    void showPage(MainTab tab, bool animated);
    QWidget* makePage(MainTab tab);

    MainWindowModel& m_model;
    MainWindowServices m_services;
    QString m_buildNumber;
    QHash<int, PageFactory> m_factories; // by MainTab
    MainSidebar* m_sidebar;
    QWidget* m_pageHost;
    QPointer<QWidget> m_page;
    MainTab m_pageTab;
};
