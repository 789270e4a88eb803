#pragma once
#include <QWidget>

class AppSettings;
class FormSection;
class QComboBox;
class QLabel;
class QSlider;
class ShortcutRecorderView;
class ToggleSwitch;

// The General section of the Settings page: login item, the global shortcut,
// the history limit, plain-text pasting, the copy confirmation and the
// shelf's height. Every control writes its setting at once and follows the
// setting whatever changes it.
class GeneralSettingsTab : public QWidget {
    Q_OBJECT
  public:
    explicit GeneralSettingsTab(AppSettings& settings, QWidget* parent = nullptr);

    // The "Keep history" choices: label and limit (0: unlimited).
    static const QList<std::pair<QString, int>>& historyChoices();
    // The panel height as the value text shows it: "361 pt" for 360.5.
    static QString panelHeightText(double height);

    ToggleSwitch* launchAtLoginSwitch() const { return m_launchAtLogin; }
    ShortcutRecorderView* recorder() const { return m_recorder; }
    QComboBox* historyLimitPicker() const { return m_historyLimit; }
    ToggleSwitch* plainTextSwitch() const { return m_plainText; }
    ToggleSwitch* confirmationSwitch() const { return m_confirmation; }
    QSlider* panelHeightSlider() const { return m_panelHeight; }
    QLabel* panelHeightValue() const { return m_panelHeightValue; }
    QLabel* pasteFooter() const;

  private:
    void buildLoginAndShortcut(FormSection* section);
    void buildHistory(FormSection* section);
    void buildPanelHeight(FormSection* section);
    void showHistoryLimit(int limit);
    void showPanelHeight(double height);
    void showPlainText(bool on);

    AppSettings& m_settings;
    ToggleSwitch* m_launchAtLogin = nullptr;
    ShortcutRecorderView* m_recorder = nullptr;
    QComboBox* m_historyLimit = nullptr;
    ToggleSwitch* m_plainText = nullptr;
    FormSection* m_pasteSection = nullptr;
    ToggleSwitch* m_confirmation = nullptr;
    QSlider* m_panelHeight = nullptr;
    QLabel* m_panelHeightValue = nullptr;
};
