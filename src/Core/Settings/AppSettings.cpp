/*
 * Loads every setting from the user defaults once, in the constructor, falling back to the
 * declared defaults where a key is absent. Each setter publishes the new value and stores it in
 * memory before writing it back. The clamped setters, historyLimit and panelHeight, then call
 * themselves again with the corrected value. launchAtLogin takes its own path when the login-item
 * service is used: setLaunchAtLogin calls applyLaunchAtLogin, which calls reconcileLaunchAtLogin.
 * That last step may call setLaunchAtLogin again while m_isReconcilingLaunchAtLogin is set.
 */
#include "Core/Settings/AppSettings.h"

#include "Core/Log.h"
#include "Core/Settings/ShortcutRule.h"
#include "Core/Settings/UserDefaults.h"
#include "Platform/X11/XdgAutostartLoginItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The storage keys. pauseHistory has none because it is never persisted.
const QString historyLimitKey = QStringLiteral("kestrova.historyLimit");
const QString launchAtLoginKey = QStringLiteral("kestrova.launchAtLogin");
const QString pastePlainTextByDefaultKey = QStringLiteral("kestrova.pastePlainTextByDefault");
const QString ignoreConcealedKey = QStringLiteral("kestrova.ignoreConcealed");
const QString excludedBundleIDsKey = QStringLiteral("kestrova.excludedBundleIDs");
const QString hotkeyKeyCodeKey = QStringLiteral("kestrova.hotkeyKeyCode");
const QString hotkeyModifiersKey = QStringLiteral("kestrova.hotkeyModifiers");
const QString showsCopyConfirmationKey = QStringLiteral("kestrova.showsCopyConfirmation");
const QString panelHeightKey = QStringLiteral("kestrova.panelHeight");

// The clamp, except that NaN (which no comparison orders) becomes the
// default; clamping it would leave it unchanged and never settle.
double clampedPanelHeight(double value)
{
    if (std::isnan(value)) return AppSettings::defaultPanelHeight;
    return std::clamp(value, AppSettings::minimumPanelHeight, AppSettings::maximumPanelHeight);
}
} // namespace

AppSettings::AppSettings(UserDefaults& defaults, LoginItemService* loginItems, const BuildInfo& buildInfo,
                         QObject* parent)
    : QObject(parent), m_defaults(defaults), m_loginItems(loginItems), m_buildInfo(buildInfo)
{
    // A stored value outside the int range is clamped before narrowing: -5 becomes 0 and 2^40
    // becomes INT_MAX. An absent key keeps defaultHistoryLimit.
    if (const auto limit = defaults.integer(historyLimitKey))
        m_historyLimit = int(std::clamp<qint64>(*limit, 0, std::numeric_limits<int>::max()));
    m_pastePlainTextByDefault = defaults.boolean(pastePlainTextByDefaultKey).value_or(false);
    m_ignoreConcealed = defaults.boolean(ignoreConcealedKey).value_or(true);
    m_excludedBundleIDs = defaults.stringList(excludedBundleIDsKey).value_or(QStringList());
    m_showsCopyConfirmation = defaults.boolean(showsCopyConfirmationKey).value_or(true);
    // Only the low 32 bits count.
    m_hotkeyKeyCode = quint32(defaults.integer(hotkeyKeyCodeKey).value_or(defaultHotkeyKeyCode));
    m_hotkeyModifiers = quint32(defaults.integer(hotkeyModifiersKey).value_or(defaultHotkeyModifiers));
    // A pair the recorder refuses, as a hand-edited file may hold, would be
    // grabbed from every program: the default stands in for it (not written
    // back, so the file keeps what the user wrote).
    if (!ShortcutRule::accepts(m_hotkeyKeyCode, m_hotkeyModifiers)) {
        Log::write(QStringLiteral("[Kestrova] saved shortcut keyCode ") + QString::number(m_hotkeyKeyCode) +
                   QStringLiteral(" modifiers ") + QString::number(m_hotkeyModifiers) +
                   QStringLiteral(" is refused: a shortcut needs Ctrl, Alt or Super and may not be Ctrl+V; the "
                                  "default is used"));
        m_hotkeyKeyCode = defaultHotkeyKeyCode;
        m_hotkeyModifiers = defaultHotkeyModifiers;
    }
    // The clamped height is not written back.
    m_panelHeight = clampedPanelHeight(defaults.number(panelHeightKey).value_or(defaultPanelHeight));
    // With the service in use, the stored Boolean is ignored here and the service's status is the
    // only source.
    if (usesLoginItemService())
        m_launchAtLogin = m_loginItems->status() == LoginItemService::Status::enabled;
    else
        m_launchAtLogin = defaults.boolean(launchAtLoginKey).value_or(false);
}

// loginItems is constructed before instance, so it is destroyed after it, and the pointer held by
// instance stays valid for its whole lifetime.
AppSettings& AppSettings::shared()
{
    static XdgAutostartLoginItem loginItems;
    static AppSettings instance(UserDefaults::standard(), &loginItems, BuildInfo::current());
    return instance;
}

void AppSettings::setHistoryLimit(int value)
{
    // A negative value is published as given. The recursive call then publishes and stores 0 and
    // writes 0. For -3, observers see -3, then 0, and 0 is stored.
    publish(m_historyLimit, value, &AppSettings::historyLimitChanged);
    if (value < 0) {
        setHistoryLimit(0);
        return;
    }
    m_defaults.set(historyLimitKey, value);
}

void AppSettings::setLaunchAtLogin(bool value)
{
    publish(m_launchAtLogin, value, &AppSettings::launchAtLoginChanged);
    // During reconciliation only the in-memory value and the signals change.
    // reconcileLaunchAtLogin has already written the real status, and applying again would
    // re-enter applyLaunchAtLogin.
    if (m_isReconcilingLaunchAtLogin) return;
    m_defaults.set(launchAtLoginKey, value);
    applyLaunchAtLogin(value);
}

void AppSettings::setPastePlainTextByDefault(bool value)
{
    publish(m_pastePlainTextByDefault, value, &AppSettings::pastePlainTextByDefaultChanged);
    m_defaults.set(pastePlainTextByDefaultKey, value);
}

void AppSettings::setIgnoreConcealed(bool value)
{
    publish(m_ignoreConcealed, value, &AppSettings::ignoreConcealedChanged);
    m_defaults.set(ignoreConcealedKey, value);
}

void AppSettings::setExcludedBundleIDs(const QStringList& value)
{
    publish(m_excludedBundleIDs, value, &AppSettings::excludedBundleIDsChanged);
    m_defaults.set(excludedBundleIDsKey, value);
}

void AppSettings::setHotkeyKeyCode(quint32 value)
{
    publish(m_hotkeyKeyCode, value, &AppSettings::hotkeyKeyCodeChanged);
    m_defaults.set(hotkeyKeyCodeKey, qint64(value));
}

void AppSettings::setHotkeyModifiers(quint32 value)
{
    publish(m_hotkeyModifiers, value, &AppSettings::hotkeyModifiersChanged);
    m_defaults.set(hotkeyModifiersKey, qint64(value));
}

void AppSettings::setShowsCopyConfirmation(bool value)
{
    publish(m_showsCopyConfirmation, value, &AppSettings::showsCopyConfirmationChanged);
    m_defaults.set(showsCopyConfirmationKey, value);
}

// Never written to the defaults, so it is not in the key list.
void AppSettings::setPauseHistory(bool value)
{
    publish(m_pauseHistory, value, &AppSettings::pauseHistoryChanged);
}

void AppSettings::setPanelHeight(double value)
{
    // The raw value is published first, even when out of range or NaN.
    publish(m_panelHeight, value, &AppSettings::panelHeightChanged);
    const double clamped = clampedPanelHeight(value);
    // The recursion ends after one step because a clamped value is in range. For 1000, observers
    // see 1000, then 900, and 900 is stored. For NaN, clamped is 360, which differs from NaN, so
    // 360 is set.
    if (clamped != value) {
        setPanelHeight(clamped);
        return;
    }
    m_defaults.set(panelHeightKey, value);
}

bool AppSettings::usesLoginItemService() const
{
    // Both conditions are required. Otherwise launchAtLogin is a plain stored Boolean.
    return m_loginItems != nullptr && !m_buildInfo.identifier.isEmpty();
}

void AppSettings::applyLaunchAtLogin(bool wanted)
{
    if (!usesLoginItemService()) return;
    LoginItemService& service = *m_loginItems;
    const LoginItemService::Status status = service.status();
    // Registers only when not already enabled. Unregisters for any status other than
    // notRegistered, including requiresApproval. Failures are only logged, and reconciliation runs
    // in every case.
    if (wanted && status != LoginItemService::Status::enabled) {
        if (const auto error = service.registerItem())
            Log::write(QStringLiteral("[Kestrova] Failed to register login item: %1").arg(*error));
    } else if (!wanted && status != LoginItemService::Status::notRegistered) {
        if (const auto error = service.unregisterItem())
            Log::write(QStringLiteral("[Kestrova] Failed to unregister login item: %1").arg(*error));
    }
    reconcileLaunchAtLogin(service);
}

void AppSettings::reconcileLaunchAtLogin(LoginItemService& service)
{
    const LoginItemService::Status status = service.status();
    const bool real = status == LoginItemService::Status::enabled;
    // The real status is written even when it differs from what was asked, so after a failed
    // registration the defaults hold false.
    m_defaults.set(launchAtLoginKey, real);
    if (m_launchAtLogin == real) return;
    // The flag makes setLaunchAtLogin publish and store only, without writing or applying again.
    m_isReconcilingLaunchAtLogin = true;
    setLaunchAtLogin(real);
    m_isReconcilingLaunchAtLogin = false;
    // The status is read again after the flag is cleared. The approval hint is logged only when
    // the first read was not enabled and the service now reports requiresApproval.
    if (status != LoginItemService::Status::enabled && service.status() == LoginItemService::Status::requiresApproval) {
        Log::write(QStringLiteral("[Kestrova] Login item needs approval in System Settings \u203A General \u203A Login "
                                  "Items."));
    }
}
