/*
 * Tests the XDG autostart login item. execValue must quote the program path as a single argument,
 * which decodedExecArgument checks by undoing each layer of encoding in a reader's order. Status
 * is read from the entry file, and AppSettings turns launch at login on and off through the item
 * and stores the flag. A Hidden entry is replaced on registering, failures are logged and leave
 * the flag false, and BuildInfo's generated values are checked.
 */
#include "Platform/X11/XdgAutostartLoginItem.h"
#include "Core/BuildInfo.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Status = LoginItemService::Status;

// A reader's view of an Exec value: string-value escapes first, then the
// quoting of one argument, then field codes.
QString decodedExecArgument(const QString& value)
{
    // First layer, the desktop-entry string escapes: \n, \t and \r become control characters, and
    // any other escaped character stands for itself, so "\\\\" becomes "\\".
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
        } else {
            unescaped += value[i];
        }
    }
    // After unescaping, the whole value must be one double-quoted argument.
    EXPECT_TRUE(unescaped.startsWith(u'"') && unescaped.endsWith(u'"')) << unescaped.toStdString();
    const QString inner = unescaped.mid(1, unescaped.size() - 2);
    QString argument;
    // Inside the quotes a backslash takes the next character literally, and a bare quote fails the
    // check.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size()) {
            argument += inner[++i];
        } else {
            EXPECT_NE(inner[i], u'"') << "an unescaped quote ends the argument early";
            argument += inner[i];
        }
    }
    // Last layer: a doubled percent sign stands for a single one.
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

TEST(XdgAutostartLoginItem, ExecQuotesTheProgramPathAsOneArgument)
{
    // Trace for a"b: the quote is escaped as \" inside the argument, and the string-escape layer
    // then doubles that backslash, giving \\". $ and the backtick are escaped the same way, and a
    // backslash ends up as four. % becomes %%, and a newline becomes the string escape \n. A
    // semicolon and a single quote stay as they are inside the double quotes.
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/kestrova", R"("/usr/bin/kestrova")"},
        {"/opt/My Apps/kestrova", R"("/opt/My Apps/kestrova")"},
        {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME/k", R"("/tmp/\\$HOME/k")"},
        {"/tmp/back`tick", R"("/tmp/back\\`tick")"},
        {R"(/tmp/a\b)", R"("/tmp/a\\\\b")"},
        {"/tmp/100%/k", R"("/tmp/100%%/k")"},
        {"/tmp/new\nline", R"("/tmp/new\nline")"},
        {"/tmp/semi;colon'quote", R"("/tmp/semi;colon'quote")"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        const QString value = XdgAutostartLoginItem::execValue(path);
        EXPECT_EQ(value, expected);
        EXPECT_EQ(decodedExecArgument(value), path);
    }
}

TEST(XdgAutostartLoginItem, StatusFollowsTheEntryFile)
{
    // Only Hidden=true in the [Desktop Entry] group turns the entry off. Spaces around '=' and
    // comment lines are allowed, and a Hidden key in an action group is ignored. An entry without
    // Exec still counts as enabled.
    const std::pair<const char*, Status> cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=\"/usr/bin/kestrova\"\n", Status::enabled},
        {"[Desktop Entry]\nExec=\"/usr/bin/kestrova\"\nHidden=true\n", Status::notRegistered},
        {"# turned off\n[Desktop Entry]\nHidden = true\n", Status::notRegistered},
        {"[Desktop Entry]\nHidden=false\n", Status::enabled},
        {"[Desktop Entry]\nExec=kestrova\n[Desktop Action x]\nHidden=true\n", Status::enabled},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autostart/local.kestrova.desktop"));
    // The same item reports a new status as the file is rewritten, so status is read from disk on
    // each call.
    XdgAutostartLoginItem item(path, QStringLiteral("/usr/bin/kestrova"));
    EXPECT_EQ(item.status(), Status::notRegistered) << "no file";
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("autostart")));
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        QFile file(path);
        // Truncate keeps the tail of a longer earlier text out of a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_EQ(item.status(), expected);
    }
    ASSERT_TRUE(QFile::remove(path));
    // A folder standing at the entry path can be neither read nor treated as absent, so the status
    // is notFound.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("autostart/local.kestrova.desktop")));
    EXPECT_EQ(item.status(), Status::notFound) << "an entry that cannot be read";
}

TEST(XdgAutostartLoginItem, TogglingLaunchAtLoginCreatesAndRemovesTheAutostartFile)
{
    QTemporaryDir configHome;
    // Sets XDG_CONFIG_HOME for this test's scope; defaultEntryPath is expected to follow it.
    ScopedEnvironment environment("XDG_CONFIG_HOME", configHome.path());
    const QString entryPath = configHome.filePath(QStringLiteral("autostart/local.kestrova.desktop"));
    ASSERT_EQ(XdgAutostartLoginItem::defaultEntryPath(), entryPath);
    // A path with a space checks that Exec is quoted.
    XdgAutostartLoginItem loginItems(entryPath, QStringLiteral("/opt/Kestrova Build/kestrova"));
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, &loginItems, BuildInfo::current());
    EXPECT_FALSE(settings.launchAtLogin());

    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(settings.launchAtLogin());
    QFile file(entryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(text.startsWith(QLatin1String("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\nExec=\"/opt/Kestrova Build/kestrova\"\n")));
    EXPECT_EQ(defaults.boolean("kestrova.launchAtLogin"), true);
    // A new AppSettings over the same defaults and item reads true again.
    EXPECT_TRUE(AppSettings(defaults, &loginItems, BuildInfo::current()).launchAtLogin()) << "read back at start";

    settings.setLaunchAtLogin(false);
    EXPECT_FALSE(settings.launchAtLogin());
    // Turning the flag off deletes the file rather than marking it Hidden.
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_EQ(defaults.boolean("kestrova.launchAtLogin"), false);
}

TEST(XdgAutostartLoginItem, ATurnedOffEntryIsReplacedWhenTurnedOnAgain)
{
    QTemporaryDir dir;
    const QString entryPath = dir.filePath(QStringLiteral("local.kestrova.desktop"));
    QFile file(entryPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nExec=\"/old/kestrova\"\nHidden=true\n");
    file.close();
    XdgAutostartLoginItem item(entryPath, QStringLiteral("/usr/bin/kestrova"));
    ASSERT_EQ(item.status(), Status::notRegistered);
    ASSERT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(item.status(), Status::enabled);
}

TEST(XdgAutostartLoginItem, FailuresAreReportedAndLoggedAndTheFlagShowsTheRealState)
{
    QTemporaryDir dir;
    // The autostart "folder" is a file, so the entry cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem blocked(dir.filePath(QStringLiteral("autostart/local.kestrova.desktop")),
                                  QStringLiteral("/usr/bin/kestrova"));
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, &blocked, BuildInfo::current());
    LogCapture log;
    settings.setLaunchAtLogin(true);
    // Registration failed, so the flag stays false and a single prefixed line is logged.
    EXPECT_FALSE(settings.launchAtLogin());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QLatin1String("[Kestrova] Failed to register login item: ")))
        << log.lines()[0].toStdString();

    // An entry that is a non-empty folder cannot be removed.
    const QString stuckPath = dir.filePath(QStringLiteral("stuck.desktop"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("stuck.desktop/inner")));
    XdgAutostartLoginItem stuck(stuckPath, QStringLiteral("/usr/bin/kestrova"));
    // Removal fails, so an error is returned.
    EXPECT_TRUE(stuck.unregisterItem().has_value());
    XdgAutostartLoginItem missing(dir.filePath(QStringLiteral("missing.desktop")), QStringLiteral("/usr/bin/kestrova"));
    EXPECT_EQ(missing.unregisterItem(), std::nullopt) << "removing what is not there succeeds";
}

// The version must be three dot-separated numbers. The update feed is empty, which is why the
// shared UpdaterService runs without an updater.
TEST(BuildInfo, CurrentCarriesTheGeneratedValues)
{
    const BuildInfo info = BuildInfo::current();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(info.version).hasMatch())
        << info.version.toStdString();
    EXPECT_FALSE(info.buildNumber.isEmpty());
    EXPECT_FALSE(info.buildNumber.contains(u'@'));
    EXPECT_EQ(info.identifier, QStringLiteral("local.kestrova"));
    EXPECT_TRUE(info.updateFeedURL.isEmpty());
}

} // namespace
