#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class AppSettings;
class ExcludedAppResolver;
class ExcludedAppsModel;
class HistoryStore;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ToggleSwitch;

// The Privacy section of the Settings page: concealed content, the
// applications whose copies are ignored, and clearing the history.
class PrivacySettingsTab : public QWidget {
    Q_OBJECT
  public:
    // Runs the file dialog; the chosen desktop files, empty when cancelled.
    using DesktopFileChooser = std::function<QStringList(QWidget* parent, const QStringList& applicationDirs)>;

    PrivacySettingsTab(AppSettings& settings, HistoryStore* store, ExcludedAppResolver& resolver,
                       QWidget* parent = nullptr);

    // Tests choose files without a dialog.
    void setDesktopFileChooser(DesktopFileChooser chooser) { m_chooser = std::move(chooser); }

    // Adds what the dialog chose, then sorts the whole list by name.
    void addExcludedApps();
    // Removes the selected applications, keeping the order of the rest.
    void removeSelectedExcludedApps();
    QStringList selection() const;
    // Shows the clear-history confirmation (window-modal).
    void presentClearAlert();

    ToggleSwitch* concealedSwitch() const { return m_concealed; }
    QListView* excludedAppsList() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* removeButton() const { return m_remove; }
    QPushButton* clearButton() const { return m_clear; }
    // The confirmation while it is shown, else null.
    QMessageBox* clearAlert() const { return m_clearAlert; }
    bool isShowingClearAlert() const { return m_clearAlert != nullptr; }

  private:
    QWidget* buildList();
    void showEmptyStateIfNeeded();

    AppSettings& m_settings;
    HistoryStore* m_store;
    ExcludedAppResolver& m_resolver;
    DesktopFileChooser m_chooser;
    ExcludedAppsModel* m_model = nullptr;
    ToggleSwitch* m_concealed = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_remove = nullptr;
    QPushButton* m_clear = nullptr;
    QPointer<QMessageBox> m_clearAlert;
};
