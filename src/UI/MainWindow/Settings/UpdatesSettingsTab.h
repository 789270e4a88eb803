#pragma once
#include <QWidget>

class QLabel;
class QPushButton;
class ToggleSwitch;
class UpdaterService;

// The Updates section of the Settings page: automatic checks, a check on
// demand and the running version, all through the update service. Without
// an update framework (every Linux build) both controls are disabled.
class UpdatesSettingsTab : public QWidget {
    Q_OBJECT
  public:
    explicit UpdatesSettingsTab(UpdaterService& updater, QWidget* parent = nullptr);

    // The footer for a build that can update: the feed's host named.
    static QString updateSourceText(const QString& feedHost);

    ToggleSwitch* automaticChecksSwitch() const { return m_automatic; }
    QPushButton* checkNowButton() const { return m_checkNow; }
    QLabel* footer() const { return m_footer; }
    QLabel* versionValue() const { return m_version; }

  protected:
    // The framework's flag may have changed elsewhere: read it on every show.
    void showEvent(QShowEvent* event) override;

  private:
    UpdaterService& m_updater;
    ToggleSwitch* m_automatic = nullptr;
    QPushButton* m_checkNow = nullptr;
    QLabel* m_footer = nullptr;
    QLabel* m_version = nullptr;
};
