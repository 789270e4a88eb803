#pragma once
#include "Core/BuildInfo.h"

#include <QObject>
#include <QStringList>

class LoginItemService;
class UserDefaults;

// The program's settings: read from the user defaults once, at construction,
// and written back on every assignment. Main thread only.
//
// Publishing: every assignment, also of an unchanged value, first emits
// objectWillChange() and then the property's xChanged(newValue) signal,
// BEFORE the value is stored; a slot that reads the getter from inside the
// signal still sees the old value. Only then does the change rule run. A
// clamped setting given an out-of-range value therefore publishes that value
// and then the corrected one, and stores only the corrected one. An observer
// that acts on a change drops equal values or defers its work to a later
// main-loop turn, where it reads the current value.
//
// The login item: when the build has an identifier and a login-item service
// is given, launchAtLogin mirrors the service (turning it on or off registers
// or unregisters, then the flag is brought back in line with the service's
// real status). Otherwise launchAtLogin is a plain stored Boolean.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int historyLimit READ historyLimit WRITE setHistoryLimit NOTIFY historyLimitChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool pastePlainTextByDefault READ pastePlainTextByDefault WRITE setPastePlainTextByDefault NOTIFY
                   pastePlainTextByDefaultChanged)
    Q_PROPERTY(bool ignoreConcealed READ ignoreConcealed WRITE setIgnoreConcealed NOTIFY ignoreConcealedChanged)
    Q_PROPERTY(
        QStringList excludedBundleIDs READ excludedBundleIDs WRITE setExcludedBundleIDs NOTIFY excludedBundleIDsChanged)
    Q_PROPERTY(quint32 hotkeyKeyCode READ hotkeyKeyCode WRITE setHotkeyKeyCode NOTIFY hotkeyKeyCodeChanged)
    Q_PROPERTY(quint32 hotkeyModifiers READ hotkeyModifiers WRITE setHotkeyModifiers NOTIFY hotkeyModifiersChanged)
    Q_PROPERTY(bool showsCopyConfirmation READ showsCopyConfirmation WRITE setShowsCopyConfirmation NOTIFY
                   showsCopyConfirmationChanged)
    Q_PROPERTY(bool pauseHistory READ pauseHistory WRITE setPauseHistory NOTIFY pauseHistoryChanged)
    Q_PROPERTY(double panelHeight READ panelHeight WRITE setPanelHeight NOTIFY panelHeightChanged)

  public:
    static constexpr int defaultHistoryLimit = 0;      // 0: no limit
    static constexpr quint32 defaultHotkeyKeyCode = 9; // V
    // Command + Option, Ctrl+Alt+V on Linux: Ctrl+Shift+V is the terminals'
    // paste key, and a global grab would take it from them.
    static constexpr quint32 defaultHotkeyModifiers = 0x900;
    static constexpr double defaultPanelHeight = 360;
    static constexpr double minimumPanelHeight = 200;
    static constexpr double maximumPanelHeight = 900;

    // Reads every setting; writes nothing and publishes nothing. loginItems
    // may be null. Both references must outlive the object.
    AppSettings(UserDefaults& defaults, LoginItemService* loginItems, const BuildInfo& buildInfo,
                QObject* parent = nullptr);

    // The process's instance over the standard user defaults and the XDG
    // autostart login item, created on first use. Tests build their own.
    static AppSettings& shared();

    int historyLimit() const { return m_historyLimit; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool pastePlainTextByDefault() const { return m_pastePlainTextByDefault; }
    bool ignoreConcealed() const { return m_ignoreConcealed; }
    QStringList excludedBundleIDs() const { return m_excludedBundleIDs; }
    quint32 hotkeyKeyCode() const { return m_hotkeyKeyCode; }
    quint32 hotkeyModifiers() const { return m_hotkeyModifiers; }
    bool showsCopyConfirmation() const { return m_showsCopyConfirmation; }
    bool pauseHistory() const { return m_pauseHistory; }
    double panelHeight() const { return m_panelHeight; }

    // A negative limit is corrected to 0.
    void setHistoryLimit(int value);
    void setLaunchAtLogin(bool value);
    void setPastePlainTextByDefault(bool value);
    void setIgnoreConcealed(bool value);
    void setExcludedBundleIDs(const QStringList& value);
    void setHotkeyKeyCode(quint32 value);
    void setHotkeyModifiers(quint32 value);
    void setShowsCopyConfirmation(bool value);
    // Kept in memory only: capture resumes at every start.
    void setPauseHistory(bool value);
    // Clamped to 200...900; a NaN height is corrected to the default 360.
    void setPanelHeight(double value);

  signals:
    void objectWillChange();
    void historyLimitChanged(int historyLimit);
    void launchAtLoginChanged(bool launchAtLogin);
    void pastePlainTextByDefaultChanged(bool pastePlainTextByDefault);
    void ignoreConcealedChanged(bool ignoreConcealed);
    void excludedBundleIDsChanged(const QStringList& excludedBundleIDs);
    void hotkeyKeyCodeChanged(quint32 hotkeyKeyCode);
    void hotkeyModifiersChanged(quint32 hotkeyModifiers);
    void showsCopyConfirmationChanged(bool showsCopyConfirmation);
    void pauseHistoryChanged(bool pauseHistory);
    void panelHeightChanged(double panelHeight);

  private:
    bool usesLoginItemService() const;
    void applyLaunchAtLogin(bool wanted);
    void reconcileLaunchAtLogin(LoginItemService& service);
    // Announces the assignment (before storing, as every property does) and
    // stores the value in memory.
    template <typename T, typename Signal> void publish(T& member, const T& value, Signal changed)
    {
        emit objectWillChange();
        emit(this->*changed)(value);
        member = value;
    }

    UserDefaults& m_defaults;
    LoginItemService* m_loginItems;
    BuildInfo m_buildInfo;

    int m_historyLimit = defaultHistoryLimit;
    bool m_launchAtLogin = false;
    bool m_isReconcilingLaunchAtLogin = false;
    bool m_pastePlainTextByDefault = false;
    bool m_ignoreConcealed = true;
    QStringList m_excludedBundleIDs;
    quint32 m_hotkeyKeyCode = defaultHotkeyKeyCode;
    quint32 m_hotkeyModifiers = defaultHotkeyModifiers;
    bool m_showsCopyConfirmation = true;
    bool m_pauseHistory = false;
    double m_panelHeight = defaultPanelHeight;
};
