/*
 * Tests how AppSettings reads, corrects, publishes and stores each preference over a user-defaults
 * store and an optional login-item service. Loading tests seed a MemoryUserDefaults, build
 * AppSettings and read properties back by name. Publishing tests use record() to pair each notify
 * signal with the getter's value seen at objectWillChange. Login tests script a
 * FakeLoginItemService and compare calls, signals, writes and log lines. INI tests go through
 * IniUserDefaults and a real file under a temporary XDG_CONFIG_HOME.
 */
#include "Core/Settings/AppSettings.h"
#include "Core/Settings/IniUserDefaults.h"
#include "Platform/Fake/FakeLoginItemService.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Status = LoginItemService::Status;

// Assigning NaN or an infinity to panelHeight shows how the clamp treats values that have no order
// or no bound.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
// The exact line expected in the log when registration leaves the item needing approval.
const QString approvalLine =
    QStringLiteral("[Kestrova] Login item needs approval in System Settings \u203A General \u203A Login Items.");

// With an empty third field, the launch-at-login tests show the service is never asked and the
// flag is only what the defaults store holds.
BuildInfo withoutIdentifier()
{
    return BuildInfo{"1.0", "1", QString(), QString()};
}

// With an identifier, the login-item service's status decides launchAtLogin, whatever the store
// says.
BuildInfo withIdentifier()
{
    return BuildInfo{"1.0", "1", "local.kestrova", QString()};
}

// QVariant equality is false for NaN against NaN, so two double NaNs count as equal here. Only the
// first argument is tested for NaN, so a NaN expected value against a non-NaN actual still falls
// through to == and fails.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    return a == b;
}

// 2304 is 0x900, the same default pair (key 9, modifiers 0x900) that a refused shortcut falls back
// to below.
TEST(AppSettingsLoading, FreshDefaults)
{
    MemoryUserDefaults defaults;
    FakeLoginItemService loginItems;
    AppSettings settings(defaults, &loginItems, withIdentifier());
    EXPECT_EQ(settings.historyLimit(), 0);
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_FALSE(settings.pastePlainTextByDefault());
    EXPECT_TRUE(settings.ignoreConcealed());
    EXPECT_EQ(settings.excludedBundleIDs(), QStringList());
    EXPECT_TRUE(settings.showsCopyConfirmation());
    EXPECT_EQ(settings.hotkeyKeyCode(), 9u);
    EXPECT_EQ(settings.hotkeyModifiers(), 2304u);
    EXPECT_EQ(settings.panelHeight(), 360.0);
    EXPECT_FALSE(settings.pauseHistory());
    EXPECT_TRUE(defaults.writes().isEmpty()) << "loading writes nothing back";
}

// One stored raw value under a key and the value the named Qt property must give after
// construction.
struct LoadCase {
    const char* key;
    QVariant stored;
    const char* property;
    QVariant expected;
};

// From the table: historyLimit keeps only non-negative integers and caps 2^40 at INT_MAX; the two
// keyCodes above 2^32 load as their low 32 bits (9 and 11); panelHeight clamps into 200..900 with
// NaN and non-numbers giving 360 and infinity giving 900; a list with any non-string entry gives
// an empty list.
TEST(AppSettingsLoading, StoredValuesFollowTheLoadRules)
{
    const LoadCase cases[] = {
        {"kestrova.historyLimit", 250, "historyLimit", 250},
        {"kestrova.historyLimit", -3, "historyLimit", 0},
        {"kestrova.historyLimit", 2.5, "historyLimit", 0},
        {"kestrova.historyLimit", QStringLiteral("many"), "historyLimit", 0},
        {"kestrova.historyLimit", true, "historyLimit", 0},
        {"kestrova.historyLimit", qint64(1) << 40, "historyLimit", std::numeric_limits<int>::max()},
        {"kestrova.hotkeyKeyCode", (qint64(1) << 32) + 9, "hotkeyKeyCode", 9u},
        {"kestrova.hotkeyKeyCode", (qint64(1) << 32) + 11, "hotkeyKeyCode", 11u},
        {"kestrova.hotkeyKeyCode", QStringLiteral("V"), "hotkeyKeyCode", 9u},
        {"kestrova.hotkeyModifiers", 0x1100, "hotkeyModifiers", 0x1100u},
        {"kestrova.hotkeyModifiers", 3.5, "hotkeyModifiers", 2304u},
        {"kestrova.panelHeight", 1000, "panelHeight", 900.0},
        {"kestrova.panelHeight", 150.0, "panelHeight", 200.0},
        {"kestrova.panelHeight", 512.5, "panelHeight", 512.5},
        {"kestrova.panelHeight", nan, "panelHeight", 360.0},
        {"kestrova.panelHeight", inf, "panelHeight", 900.0},
        {"kestrova.panelHeight", QStringLiteral("tall"), "panelHeight", 360.0},
        {"kestrova.excludedBundleIDs", QVariantList{QStringLiteral("org.a"), 5}, "excludedBundleIDs", QStringList()},
        {"kestrova.excludedBundleIDs", QStringList{"org.a", "org.b"}, "excludedBundleIDs",
         QStringList{"org.a", "org.b"}},
        {"kestrova.excludedBundleIDs", 7, "excludedBundleIDs", QStringList()},
        {"kestrova.ignoreConcealed", false, "ignoreConcealed", false},
        {"kestrova.ignoreConcealed", 2, "ignoreConcealed", true},
        {"kestrova.pastePlainTextByDefault", true, "pastePlainTextByDefault", true},
        {"kestrova.pastePlainTextByDefault", QStringLiteral("yes"), "pastePlainTextByDefault", false},
        {"kestrova.showsCopyConfirmation", false, "showsCopyConfirmation", false},
        {"kestrova.launchAtLogin", true, "launchAtLogin", true},
        {"kestrova.launchAtLogin", QStringLiteral("on"), "launchAtLogin", false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.key, c.stored.toString()).toStdString());
        MemoryUserDefaults defaults;
        // Seeding counts as a write in the fake, so clearWrites() leaves only what AppSettings
        // itself writes.
        defaults.set(c.key, c.stored);
        defaults.clearWrites();
        // No service and no identifier, so launchAtLogin is read from the store like the other
        // flags.
        AppSettings settings(defaults, nullptr, withoutIdentifier());
        const QVariant loaded = settings.property(c.property);
        EXPECT_TRUE(sameValue(loaded, c.expected)) << loaded.toString().toStdString();
        EXPECT_TRUE(defaults.writes().isEmpty()) << "a clamped value is not written back";
    }
}

// A hand-edited pair the recorder would refuse is never loaded: the shell
// would grab it from every program (Shift+V: no capital V anywhere).
TEST(AppSettingsLoading, AShortcutTheRecorderRefusesLoadsAsTheDefault)
{
    // Raw stored pair and the pair AppSettings must expose; they differ exactly when the pair is
    // refused.
    struct Case {
        const char* name;
        qint64 keyCode;
        qint64 modifiers;
        quint32 loadedKeyCode;
        quint32 loadedModifiers;
    };
    // A refused pair is replaced as a whole by 9/0x900; for "no modifier" the key 7 becomes 9 as
    // well, not just the modifiers.
    const Case cases[] = {
        {"Shift alone", 9, 0x200, 9, 0x900},
        {"no modifier", 7, 0, 9, 0x900},
        {"Caps Lock's bit alone", 7, 0x400, 9, 0x900},
        {"plain Ctrl+V", 9, 0x100, 9, 0x900},
        {"Shift with Super", 7, 0x1200, 7, 0x1200},
        {"Ctrl+Shift", 7, 0x300, 7, 0x300},
        {"Alt alone", 7, 0x800, 7, 0x800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryUserDefaults defaults;
        defaults.set("kestrova.hotkeyKeyCode", c.keyCode);
        defaults.set("kestrova.hotkeyModifiers", c.modifiers);
        defaults.clearWrites();
        LogCapture log;
        AppSettings settings(defaults, nullptr, withoutIdentifier());
        EXPECT_EQ(settings.hotkeyKeyCode(), c.loadedKeyCode);
        EXPECT_EQ(settings.hotkeyModifiers(), c.loadedModifiers);
        // For "plain Ctrl+V" the key matches but 0x100 becomes 0x900, so it is still refused and
        // must log once.
        const bool refused = c.loadedModifiers != quint32(c.modifiers) || c.loadedKeyCode != quint32(c.keyCode);
        // The log line carries the raw stored numbers, and appears once per refusal and never for
        // an accepted pair.
        EXPECT_EQ(log.lines()
                      .filter(QStringLiteral("[Kestrova] saved shortcut keyCode %1 modifiers %2 is refused")
                                  .arg(c.keyCode)
                                  .arg(c.modifiers))
                      .size(),
                  refused ? 1 : 0);
        EXPECT_TRUE(defaults.writes().isEmpty()) << "the file keeps what the user wrote";
    }
}

TEST(AppSettingsLoading, WithAnIdentifierTheLoginItemServiceDecides)
{
    // Each tuple is stored flag, service status, expected getter; in the second case a stored
    // false still reads true because the service reports enabled.
    for (const auto& [stored, status, expected] :
         {std::tuple{true, Status::notRegistered, false}, std::tuple{false, Status::enabled, true},
          std::tuple{true, Status::requiresApproval, false}}) {
        MemoryUserDefaults defaults;
        defaults.set("kestrova.launchAtLogin", stored);
        FakeLoginItemService loginItems;
        loginItems.currentStatus = status;
        AppSettings settings(defaults, &loginItems, withIdentifier());
        EXPECT_EQ(settings.launchAtLogin(), expected);
    }
}

// Records each publication with the value the getter gave at that moment.
struct Publication {
    // Argument of the notify signal.
    QVariant published;
    // What the getter returned when objectWillChange fired just before that signal.
    QVariant current;
};

// Works for any property by name: the notify signal comes from the meta-object. The caller's
// assign lambda runs inside so every signal it causes is captured. Publications are paired by
// position, so the ith objectWillChange is assumed to precede the ith notify signal.
QList<Publication> record(AppSettings& settings, const char* property, std::function<void()> assign)
{
    QList<Publication> publications;
    const QMetaProperty meta = settings.metaObject()->property(settings.metaObject()->indexOfProperty(property));
    QSignalSpy spy(&settings, meta.notifySignal());
    // The connection is tied to this local object, so it is dropped on return and the lambda's
    // references to locals never outlive them.
    QObject context;
    // The property's value while each signal is delivered, in order.
    QList<QVariant> seen;
    QObject::connect(&settings, &AppSettings::objectWillChange, &context, [&] { seen << settings.property(property); });
    assign();
    EXPECT_EQ(seen.size(), spy.size()) << "objectWillChange fires once before each publication";
    // Bounded by both lists so a count mismatch, already reported above, cannot index past either.
    for (qsizetype i = 0; i < spy.size() && i < seen.size(); ++i)
        publications << Publication{spy.at(i).at(0), seen[i]};
    return publications;
}

// before is set first to give a known earlier value; published lists every notify argument in
// order; stored is the single value that must reach key.
struct ClampCase {
    const char* property;
    QVariant before;
    QVariant assigned;
    QList<QVariant> published;
    const char* key;
    QVariant stored;
};

// Trace for 150: objectWillChange sees 360, signal carries 150; objectWillChange then sees 150,
// signal carries 200; only 200 is written, once. An in-range 400 publishes once.
TEST(AppSettingsPublishing, ClampsPublishTheValueThenTheCorrectionAndStoreOnlyTheCorrection)
{
    const ClampCase cases[] = {
        {"historyLimit", 7, -3, {-3, 0}, "kestrova.historyLimit", 0},
        {"historyLimit", 7, 25, {25}, "kestrova.historyLimit", 25},
        {"panelHeight", 360.0, 150.0, {150.0, 200.0}, "kestrova.panelHeight", 200.0},
        {"panelHeight", 360.0, 1000.0, {1000.0, 900.0}, "kestrova.panelHeight", 900.0},
        {"panelHeight", 360.0, 400.0, {400.0}, "kestrova.panelHeight", 400.0},
        {"panelHeight", 360.0, -inf, {-inf, 200.0}, "kestrova.panelHeight", 200.0},
        // NaN has no order: it is corrected to the default, once.
        {"panelHeight", 500.0, nan, {nan, 360.0}, "kestrova.panelHeight", 360.0},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.property, c.assigned.toString()).toStdString());
        MemoryUserDefaults defaults;
        AppSettings settings(defaults, nullptr, withoutIdentifier());
        // Setting the starting value writes too, so clearWrites() follows to count only the
        // assignment under test.
        settings.setProperty(c.property, c.before);
        defaults.clearWrites();

        const auto publications = record(settings, c.property, [&] { settings.setProperty(c.property, c.assigned); });

        ASSERT_EQ(publications.size(), c.published.size());
        // Each publication must see the getter still holding the previous published value,
        // including an out-of-range one mid-correction.
        QVariant previous = c.before;
        for (qsizetype i = 0; i < publications.size(); ++i) {
            EXPECT_TRUE(sameValue(publications[i].published, c.published[i])) << "publication " << i;
            // Published before stored: the getter still gives the earlier value.
            EXPECT_TRUE(sameValue(publications[i].current, previous)) << "publication " << i;
            previous = c.published[i];
        }
        EXPECT_TRUE(sameValue(settings.property(c.property), c.stored));
        const QList<QVariant> writes = defaults.writes(c.key);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_TRUE(sameValue(writes[0], c.stored));
        EXPECT_EQ(defaults.writes().size(), 1) << "nothing else is written";
    }
}

// storedType is the QVariant type that must reach the store; the unsigned hotkey properties are
// written as LongLong.
struct WriteCase {
    const char* property;
    QVariant value;
    const char* key;
    QMetaType::Type storedType;
};

// Assigning the same value twice must yield two signals and two writes, so no property compares
// against its current value before storing.
TEST(AppSettingsPublishing, EveryAssignmentPublishesAndWritesUnderItsKeyEvenWhenUnchanged)
{
    const WriteCase cases[] = {
        {"historyLimit", 100, "kestrova.historyLimit", QMetaType::Int},
        {"pastePlainTextByDefault", true, "kestrova.pastePlainTextByDefault", QMetaType::Bool},
        {"ignoreConcealed", true, "kestrova.ignoreConcealed", QMetaType::Bool},
        {"excludedBundleIDs", QStringList{"org.gnome.Terminal"}, "kestrova.excludedBundleIDs", QMetaType::QStringList},
        {"hotkeyKeyCode", 11u, "kestrova.hotkeyKeyCode", QMetaType::LongLong},
        {"hotkeyModifiers", 0x1100u, "kestrova.hotkeyModifiers", QMetaType::LongLong},
        {"showsCopyConfirmation", false, "kestrova.showsCopyConfirmation", QMetaType::Bool},
        {"panelHeight", 480.0, "kestrova.panelHeight", QMetaType::Double},
        {"launchAtLogin", true, "kestrova.launchAtLogin", QMetaType::Bool},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.property);
        MemoryUserDefaults defaults;
        AppSettings settings(defaults, nullptr, withoutIdentifier());
        const auto publications = record(settings, c.property, [&] {
            settings.setProperty(c.property, c.value);
            settings.setProperty(c.property, c.value);
        });
        ASSERT_EQ(publications.size(), 2);
        EXPECT_TRUE(sameValue(publications[1].published, c.value));
        const QList<QVariant> writes = defaults.writes(c.key);
        ASSERT_EQ(writes.size(), 2);
        EXPECT_EQ(writes[1].typeId(), c.storedType);
        // QVariant compares numerics by value here, so a LongLong write equals the unsigned value
        // assigned.
        EXPECT_TRUE(writes[1] == c.value);
        EXPECT_EQ(defaults.writes().size(), 2);
    }
}

// pauseHistory lives only in the object: it signals, writes nothing, and a fresh AppSettings over
// the same store starts false.
TEST(AppSettingsPublishing, PauseHistoryPublishesButIsNeverStored)
{
    MemoryUserDefaults defaults;
    auto settings = std::make_unique<AppSettings>(defaults, nullptr, withoutIdentifier());
    QSignalSpy spy(settings.get(), &AppSettings::pauseHistoryChanged);
    settings->setPauseHistory(true);
    EXPECT_TRUE(settings->pauseHistory());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(defaults.writes().isEmpty());
    settings = std::make_unique<AppSettings>(defaults, nullptr, withoutIdentifier());
    EXPECT_FALSE(settings->pauseHistory());
}

// Scripted service behaviour, then expectations: final getter, notify arguments, writes of the
// key, service call counts and log lines.
struct LoginCase {
    const char* name;
    Status initial;
    bool wanted;
    Status afterRegister;
    // When set, the fake's register fails with this message.
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;
    // Expectations.
    bool flag;
    QList<QVariant> published;
    QList<QVariant> stored; // writes of "kestrova.launchAtLogin"
    int registerCalls;
    int unregisterCalls;
    QStringList log;
};

// The wanted value is always stored and published first; the service's resulting state is then
// written again, but a second signal is sent only when it differs. Register is skipped when
// already enabled and unregister when not registered; a failed call logs and leaves the flag at
// the state it had before.
TEST(AppSettingsLaunchAtLogin, RegistersOrUnregistersThenShowsTheRealState)
{
    const auto none = std::nullopt;
    const LoginCase cases[] = {
        {"on", Status::notRegistered, true, Status::enabled, none, none, true, {true}, {true, true}, 1, 0, {}},
        {"on while enabled", Status::enabled, true, Status::enabled, none, none, true, {true}, {true, true}, 0, 0, {}},
        {"on, needs approval",
         Status::notRegistered,
         true,
         Status::requiresApproval,
         none,
         none,
         false,
         {true, false},
         {true, false},
         1,
         0,
         {approvalLine}},
        {"on, not found",
         Status::notRegistered,
         true,
         Status::notFound,
         none,
         none,
         false,
         {true, false},
         {true, false},
         1,
         0,
         {}},
        {"on, register fails",
         Status::notRegistered,
         true,
         Status::enabled,
         QStringLiteral("denied"),
         none,
         false,
         {true, false},
         {true, false},
         1,
         0,
         {QStringLiteral("[Kestrova] Failed to register login item: denied")}},
        {"off while not registered",
         Status::notRegistered,
         false,
         Status::enabled,
         none,
         none,
         false,
         {false},
         {false, false},
         0,
         0,
         {}},
        {"off", Status::enabled, false, Status::enabled, none, none, false, {false}, {false, false}, 0, 1, {}},
        {"off while awaiting approval",
         Status::requiresApproval,
         false,
         Status::enabled,
         none,
         none,
         false,
         {false},
         {false, false},
         0,
         1,
         {}},
        {"off, unregister fails",
         Status::enabled,
         false,
         Status::enabled,
         none,
         QStringLiteral("busy"),
         true,
         {false, true},
         {false, true},
         0,
         1,
         {QStringLiteral("[Kestrova] Failed to unregister login item: busy")}},
    };
    // A fresh store, service and AppSettings per case; the spy and log capture attach after
    // construction, so only setLaunchAtLogin's effects are counted.
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryUserDefaults defaults;
        FakeLoginItemService loginItems;
        loginItems.currentStatus = c.initial;
        loginItems.statusAfterRegister = c.afterRegister;
        loginItems.registerError = c.registerError;
        loginItems.unregisterError = c.unregisterError;
        AppSettings settings(defaults, &loginItems, withIdentifier());
        QSignalSpy spy(&settings, &AppSettings::launchAtLoginChanged);
        LogCapture log;

        settings.setLaunchAtLogin(c.wanted);

        EXPECT_EQ(settings.launchAtLogin(), c.flag);
        QList<QVariant> published;
        for (const auto& arguments : spy)
            published << arguments.at(0);
        EXPECT_EQ(published, c.published);
        EXPECT_EQ(defaults.writes("kestrova.launchAtLogin"), c.stored);
        EXPECT_EQ(loginItems.registerCalls, c.registerCalls);
        EXPECT_EQ(loginItems.unregisterCalls, c.unregisterCalls);
        EXPECT_EQ(log.lines(), c.log);
    }
}

// Even with the service reporting enabled, no status read or registration happens, and the flag is
// written once rather than twice.
TEST(AppSettingsLaunchAtLogin, WithoutAnIdentifierItIsAPlainStoredFlag)
{
    MemoryUserDefaults defaults;
    FakeLoginItemService loginItems;
    loginItems.currentStatus = Status::enabled;
    AppSettings settings(defaults, &loginItems, withoutIdentifier());
    EXPECT_FALSE(settings.launchAtLogin()) << "nothing stored yet; the service is not asked";
    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(settings.launchAtLogin());
    EXPECT_EQ(defaults.writes("kestrova.launchAtLogin"), QList<QVariant>{true});
    EXPECT_EQ(loginItems.statusReads, 0);
    EXPECT_EQ(loginItems.registerCalls, 0);
}

// The first IniUserDefaults finds its file from XDG_CONFIG_HOME, as filePath() is checked to show.
TEST(AppSettingsIni, RoundTripThroughARealIniFileInXdgConfigHome)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ScopedEnvironment configHome("XDG_CONFIG_HOME", first.path());
    const QString path = first.filePath(QStringLiteral("Kestrova/Kestrova.conf"));
    {
        IniUserDefaults defaults;
        ASSERT_EQ(defaults.filePath(), path);
        AppSettings settings(defaults, nullptr, withoutIdentifier());
        settings.setHistoryLimit(250);
        settings.setLaunchAtLogin(true);
        settings.setPastePlainTextByDefault(true);
        settings.setIgnoreConcealed(false);
        settings.setExcludedBundleIDs({"org.gnome.TextEditor"});
        settings.setHotkeyKeyCode(11);
        settings.setHotkeyModifiers(0x1100);
        settings.setShowsCopyConfirmation(false);
        settings.setPanelHeight(512.5);
        settings.setPauseHistory(true);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Spot-checks the text form: 4352 is 0x1100 in decimal, and booleans and the one-item list
    // appear as plain text.
    for (const char* line :
         {"kestrova.historyLimit=250", "kestrova.launchAtLogin=true", "kestrova.excludedBundleIDs=org.gnome.TextEditor",
          "kestrova.panelHeight=512.5", "kestrova.hotkeyModifiers=4352"}) {
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QLatin1String("pauseHistory")));

    // Qt serves a second QSettings on the same path from its in-process cache,
    // with the typed values; a copy elsewhere is parsed from the text.
    ASSERT_TRUE(QDir(second.path()).mkpath(QStringLiteral("Kestrova")));
    ASSERT_TRUE(QFile::copy(path, second.filePath(QStringLiteral("Kestrova/Kestrova.conf"))));
    // Pointing the environment at the copy makes the new IniUserDefaults parse that text instead
    // of reusing Qt's in-process cache.
    configHome.set(second.path());
    IniUserDefaults reread;
    AppSettings loaded(reread, nullptr, withoutIdentifier());
    EXPECT_EQ(loaded.historyLimit(), 250);
    EXPECT_TRUE(loaded.launchAtLogin());
    EXPECT_TRUE(loaded.pastePlainTextByDefault());
    EXPECT_FALSE(loaded.ignoreConcealed());
    EXPECT_EQ(loaded.excludedBundleIDs(), QStringList{"org.gnome.TextEditor"});
    EXPECT_EQ(loaded.hotkeyKeyCode(), 11u);
    EXPECT_EQ(loaded.hotkeyModifiers(), 0x1100u);
    EXPECT_FALSE(loaded.showsCopyConfirmation());
    EXPECT_EQ(loaded.panelHeight(), 512.5);
    EXPECT_FALSE(loaded.pauseHistory());
}

// Raw text written by hand, so every value arrives as a string and must be converted or rejected
// on load.
TEST(AppSettingsIni, WrongTypesInTheFileReadAsTheDefaultsAndClampsApply)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kestrova.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4294967305 is 2^32+9; @Invalid() is how QSettings writes an invalid QVariant, which yields
    // the empty list.
    file.write("[General]\n"
               "kestrova.historyLimit=-3\n"
               "kestrova.pastePlainTextByDefault=yes\n"
               "kestrova.ignoreConcealed=2\n"
               "kestrova.showsCopyConfirmation=false\n"
               "kestrova.hotkeyKeyCode=4294967305\n"
               "kestrova.hotkeyModifiers=3.5\n"
               "kestrova.panelHeight=1000\n"
               "kestrova.excludedBundleIDs=@Invalid()\n"
               "kestrova.launchAtLogin=maybe\n");
    file.close();
    // The path is passed directly, so no XDG environment is needed here.
    IniUserDefaults defaults(path);
    AppSettings settings(defaults, nullptr, withoutIdentifier());
    EXPECT_EQ(settings.historyLimit(), 0);
    EXPECT_FALSE(settings.pastePlainTextByDefault());
    EXPECT_TRUE(settings.ignoreConcealed());
    EXPECT_FALSE(settings.showsCopyConfirmation());
    EXPECT_EQ(settings.hotkeyKeyCode(), 9u);
    EXPECT_EQ(settings.hotkeyModifiers(), 2304u);
    EXPECT_EQ(settings.panelHeight(), 900.0);
    EXPECT_EQ(settings.excludedBundleIDs(), QStringList());
    EXPECT_FALSE(settings.launchAtLogin());
    // The store still holds 1000 while the getter gives 900, showing clamping happens only in
    // AppSettings.
    EXPECT_EQ(defaults.number("kestrova.panelHeight"), 1000.0) << "the clamped height is not written back";
}

} // namespace
