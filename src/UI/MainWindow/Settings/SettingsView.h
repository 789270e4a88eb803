#pragma once
#include <QWidget>

class AppSettings;
class ExcludedAppResolver;
class HistoryStore;
class SegmentedControl;
class UpdaterService;

// The Settings page of the main window: a segmented picker over three
// grouped forms, General, Privacy and Updates, bound live to the settings
// (a change applies and is stored at once; there is no Apply). The chosen
// section is not kept: a new page starts on General, and a section is built
// anew whenever it is chosen.
class SettingsRootView : public QWidget {
    Q_OBJECT
  public:
    enum class SettingsSection { general, privacy, updates };

    struct Services {
        AppSettings& settings;
        UpdaterService& updater;
        ExcludedAppResolver& resolver;
        // The process's own settings, update service and resolver.
        static Services shared();
    };

    // store: the history store the Privacy section clears; may be null.
    explicit SettingsRootView(HistoryStore* store, QWidget* parent = nullptr);
    SettingsRootView(HistoryStore* store, Services services, QWidget* parent = nullptr);

    // The segment texts: "General", "Privacy", "Updates".
    static QString title(SettingsSection section);

    SettingsSection section() const { return m_section; }
    void setSection(SettingsSection section);
    SegmentedControl* picker() const { return m_picker; }
    // The widget of the selected section.
    QWidget* sectionView() const { return m_sectionView; }

  private:
    QWidget* buildSection(SettingsSection section);

    HistoryStore* m_store;
    Services m_services;
    SettingsSection m_section = SettingsSection::general;
    SegmentedControl* m_picker = nullptr;
    QWidget* m_sectionView = nullptr;
};
