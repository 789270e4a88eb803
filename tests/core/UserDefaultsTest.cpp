/*
 * Tests the user-defaults stores. The in-memory store's five typed readers either convert a stored
 * QVariant or reject it. The INI store writes values as text that the readers turn back into their
 * types on a fresh parse. It also tightens the file and folder permissions and replaces the file
 * whole, so a writer process killed during a burst of changes leaves no partial file. Helpers read
 * permission bits and inodes and check that a file's contents are complete.
 */
#include "Core/Settings/IniUserDefaults.h"
#include "Platform/Fake/MemoryUserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

using IntegerResult = std::optional<qint64>;
using BooleanResult = std::optional<bool>;
using NumberResult = std::optional<double>;
using StringResult = std::optional<QString>;
using ListResult = std::optional<QStringList>;

// One stored value and what each reader should return for it; nullopt means that reader rejects
// the value.
struct ReaderCase {
    const char* name;
    QVariant stored;
    IntegerResult integer;
    BooleanResult boolean;
    NumberResult number;
    StringResult string;
    ListResult list;
};

TEST(UserDefaultsReaders, ConvertStoredValuesByType)
{
    const auto none = std::nullopt;
    // Trace: int 1 reads as boolean true, but 5 has no boolean, and bool true has no integer. 3.0
    // gives integer 3, while 3.5 does not. 1e19 and the largest quint64 exceed qint64, so they
    // give only a number. Text "0" reads false and "true" reads true, but "42" has no boolean. A
    // single string reads as a one-element list, and a variant list only when every element is a
    // string.
    const ReaderCase cases[] = {
        {"missing", QVariant(), none, none, none, none, none},
        {"int", 5, 5, none, 5.0, none, none},
        {"int one", 1, 1, true, 1.0, none, none},
        {"bool", true, none, true, none, none, none},
        {"integral double", 3.0, 3, none, 3.0, none, none},
        {"fractional double", 3.5, none, none, 3.5, none, none},
        {"double beyond 64 bits", 1e19, none, none, 1e19, none, none},
        {"huge unsigned", QVariant::fromValue(std::numeric_limits<quint64>::max()), none, none, 18446744073709551615.0,
         none, none},
        {"decimal text", QStringLiteral("42"), 42, none, 42.0, QStringLiteral("42"), QStringList{"42"}},
        {"negative text", QStringLiteral("-3"), -3, none, -3.0, QStringLiteral("-3"), QStringList{"-3"}},
        {"text past 32 bits", QStringLiteral("4294967305"), 4294967305LL, none, 4294967305.0,
         QStringLiteral("4294967305"), QStringList{"4294967305"}},
        {"fraction text", QStringLiteral("2.5"), none, none, 2.5, QStringLiteral("2.5"), QStringList{"2.5"}},
        {"true text", QStringLiteral("true"), none, true, none, QStringLiteral("true"), QStringList{"true"}},
        {"zero text", QStringLiteral("0"), 0, false, 0.0, QStringLiteral("0"), QStringList{"0"}},
        {"word", QStringLiteral("abc"), none, none, none, QStringLiteral("abc"), QStringList{"abc"}},
        {"string list", QStringList{"a", "b"}, none, none, none, none, QStringList{"a", "b"}},
        {"variant list of strings", QVariantList{QStringLiteral("a"), QStringLiteral("b")}, none, none, none, none,
         QStringList{"a", "b"}},
        {"list with a number", QVariantList{QStringLiteral("a"), 5}, none, none, none, none, none},
        {"map", QVariantMap{{"k", 1}}, none, none, none, none, none},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a new store, so no value carries over.
        MemoryUserDefaults defaults;
        defaults.set(QStringLiteral("key"), c.stored);
        EXPECT_EQ(defaults.integer("key"), c.integer);
        EXPECT_EQ(defaults.boolean("key"), c.boolean);
        EXPECT_EQ(defaults.number("key"), c.number);
        EXPECT_EQ(defaults.string("key"), c.string);
        EXPECT_EQ(defaults.stringList("key"), c.list);
    }
}

// Copies the file to a new path. A second QSettings on the same path would be
// served from Qt's in-process cache, which still holds the typed values; a
// copy is parsed from its text, as at the next start.
QString copyOf(const QString& path, const QTemporaryDir& dir)
{
    // The copy always has the same name, and QFile::copy does not overwrite, so a second call with
    // the same dir fails the expectation.
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    EXPECT_TRUE(QFile::copy(path, copy));
    return copy;
}

TEST(IniUserDefaults, ValuesReadBackWithTheirTypesAfterARealIniRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kestrova.conf"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    {
        // The store is closed at the end of this block, before its file is copied and read back.
        IniUserDefaults defaults(path);
        defaults.set("bool.true", true);
        defaults.set("bool.false", false);
        defaults.set("int", 250);
        defaults.set("int.negative", -3);
        defaults.set("int.wide", qint64(4294967305LL));
        defaults.set("double", 512.5);
        defaults.set("double.whole", 360.0);
        defaults.set("double.nan", nan);
        defaults.set("double.inf", -inf);
        defaults.set("list.empty", QStringList());
        defaults.set("list.one", QStringList{"org.gnome.TextEditor"});
        defaults.set("list.one.comma", QStringList{"a, b"});
        // A comma, a leading @ and an empty element are the list items that comma-joined text
        // could mistake for something else.
        defaults.set("list.many", QStringList{"a", "b, c", "@d", ""});
        defaults.set("string.comma", QStringLiteral("plain, with comma"));
        // A removed key and a key set to an invalid QVariant should both read back as absent.
        defaults.set("removed", 1);
        defaults.remove("removed");
        defaults.set("invalid", 1);
        defaults.set("invalid", QVariant());
    }
    const IniUserDefaults reread(copyOf(path, dir));
    // Everything comes back as text; the readers give the types back.
    EXPECT_EQ(reread.object("int").typeId(), QMetaType::QString);

    EXPECT_EQ(reread.boolean("bool.true"), true);
    EXPECT_EQ(reread.boolean("bool.false"), false);
    EXPECT_EQ(reread.integer("int"), 250);
    EXPECT_EQ(reread.integer("int.negative"), -3);
    EXPECT_EQ(reread.integer("int.wide"), 4294967305LL);
    EXPECT_EQ(reread.number("double"), 512.5);
    EXPECT_EQ(reread.number("double.whole"), 360.0);
    // NaN never compares equal, so it is tested with isnan.
    ASSERT_TRUE(reread.number("double.nan").has_value());
    EXPECT_TRUE(std::isnan(*reread.number("double.nan")));
    EXPECT_EQ(reread.number("double.inf"), -inf);
    EXPECT_EQ(reread.stringList("list.empty"), QStringList());
    EXPECT_EQ(reread.stringList("list.one"), QStringList{"org.gnome.TextEditor"});
    EXPECT_EQ(reread.stringList("list.one.comma"), QStringList{"a, b"});
    EXPECT_EQ(reread.stringList("list.many"), (QStringList{"a", "b, c", "@d", ""}));
    EXPECT_EQ(reread.string("string.comma"), QStringLiteral("plain, with comma"));
    EXPECT_FALSE(reread.object("removed").isValid());
    EXPECT_FALSE(reread.object("invalid").isValid());
    EXPECT_FALSE(reread.object("never.written").isValid());
}

// The permission bits of path itself (lstat does not follow a symlink), or 0 when the stat fails.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The inode number of path, or 0 when the stat fails; a changed number means the file was
// replaced.
ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The settings name the programs kept out of the history. A file and folder
// that an earlier version, a restored backup or another umask left open are
// closed before anything is written, and the file is still replaced whole.
TEST(IniUserDefaultsTest, TheFileAndItsFolderAreMadePrivateAndStillReplacedWhole)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Kestrova"));
    const QString path = folder + QStringLiteral("/Kestrova.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nkestrova.historyLimit=500\n");
    }
    // The folder and file are opened up before the store is made.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const ino_t before = inodeOf(path);
    {
        IniUserDefaults defaults(path);
        // Constructing the store alone is expected to tighten both, before anything is written.
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(defaults.integer(QStringLiteral("kestrova.historyLimit")), 500);
        defaults.set(QStringLiteral("kestrova.historyLimit"), 250);
    }
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u) << "the replacing file takes the tightened mode";
    // A write made in place would keep the inode, so a new inode means a new file took the path.
    EXPECT_NE(inodeOf(path), before) << "written whole into a new file, not in place";
    EXPECT_EQ(IniUserDefaults(copyOf(path, dir)).integer(QStringLiteral("kestrova.historyLimit")), 250);

    // A folder still to be made is private whatever the umask.
    const QString fresh = dir.filePath(QStringLiteral("fresh/Kestrova"));
    // Under umask 022 a new folder would normally get 0755; the store is expected to make it 0700.
    // The old mask is restored straight after.
    const mode_t umask = ::umask(022);
    {
        IniUserDefaults defaults(fresh + QStringLiteral("/Kestrova.conf"));
    }
    ::umask(umask);
    EXPECT_EQ(modeOf(fresh), 0700u);
}

// What a reader finds in the settings file: the nine stored settings, each
// once with a value, or a description of what is wrong.
QString wholeFileProblem(const QByteArray& content)
{
    // Returns an empty string when the file holds each of these nine keys exactly once with a
    // non-empty value. Lines without '=', or starting with it, such as "[General]" and the empty
    // piece after the final newline, are skipped. A duplicated key makes found longer than
    // expected, so it is reported.
    static const QStringList keys = {
        "kestrova.historyLimit",    "kestrova.launchAtLogin",         "kestrova.pastePlainTextByDefault",
        "kestrova.ignoreConcealed", "kestrova.excludedBundleIDs",     "kestrova.hotkeyKeyCode",
        "kestrova.hotkeyModifiers", "kestrova.showsCopyConfirmation", "kestrova.panelHeight"};
    if (!content.endsWith('\n')) return QStringLiteral("cut short");
    QStringList found;
    for (const QByteArray& line : content.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) continue;
        // Trace: in "kestrova.historyLimit=" the '=' is at index 21 and the line has 22 bytes, so
        // the value is empty.
        if (line.size() == eq + 1) return QStringLiteral("empty value: ") + QString::fromUtf8(line);
        found << QString::fromUtf8(line.left(eq));
    }
    std::sort(found.begin(), found.end());
    QStringList expected = keys;
    std::sort(expected.begin(), expected.end());
    return found == expected ? QString() : QStringLiteral("keys: ") + found.join(u' ');
}

// Another process writes a burst of changes while this one reads the file;
// a SIGKILL in the middle of it leaves the last whole file.
TEST(IniUserDefaultsTest, KillDuringABurstOfChangesLeavesAWholeFileAndReadersNeverSeeAHalfOne)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kestrova/Kestrova.conf");
    QProcess writer;
    // The helper's folder is given to the build; the helper gets the settings path as its only
    // argument.
    writer.start(QStringLiteral(KESTROVA_HELPERS_DIR "/settings_writer"), {path});
    // The writer's first output is taken as the sign that it has started.
    ASSERT_TRUE(writer.waitForReadyRead(20000)) << "the writer did not start";

    QSet<QByteArray> versions;
    int reads = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    // Reads for at least 500 ms and until three different contents have been seen, stopping after
    // 20 s. A failed open, such as before the writer has made the file, is simply retried.
    while (elapsed.elapsed() < 500 || versions.size() < 3) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray content = file.readAll();
        ++reads;
        const QString problem = wholeFileProblem(content);
        // Every read must see a complete file.
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString() << " after " << reads << " reads";
        versions.insert(content);
        if (elapsed.elapsed() > 20000) break;
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished(5000);
    EXPECT_GE(versions.size(), 3) << "the file hardly changed during the burst";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString problem = wholeFileProblem(file.readAll());
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The program's own reading of it after the kill.
    const IniUserDefaults reread(copyOf(path, dir));
    EXPECT_TRUE(reread.integer(QStringLiteral("kestrova.hotkeyKeyCode")).has_value());
    EXPECT_TRUE(reread.stringList(QStringLiteral("kestrova.excludedBundleIDs")).has_value());
}

} // namespace
