/*
 * Checks how windows and desktop files get an application id, using desktop entries written into a
 * temporary folder for each test. ApplicationIdTest builds a user folder and a system folder, then
 * checks `forWindow`'s choice among a window's hints, `forDesktopFile`'s ids, and
 * `DesktopEntries`' precedence and localised names. ProgramsTest writes Debian-like entries, each
 * with an extra action group, and models capture: `forWindow` plus `windowNames` name each window.
 * It also models the Settings page: `forDesktopFile`, `parse` and `forEntry` give the stored id.
 * `isNamedBy` must then match a stored id against every window of its program and no window of any
 * other program, including ids stored in earlier forms.
 */
#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Two "applications" folders: a user one that takes precedence and a
// system one.
class ApplicationIdTest : public ::testing::Test {
  protected:
    // Each test gets these files. The user `xterm` and `hidden-app` override the system copies.
    // The `kde` subfolder gives Kate the id `kde-org.kde.kate`. The Link entry and the file with
    // no group are expected to yield no entry. The trailing action group in the user `xterm`
    // checks that its `Name` does not replace the main one, and that `\s` reads as a space.
    void SetUp() override
    {
        // A failed assertion in SetUp ends SetUp and fails the test, so no test body runs against
        // an unusable folder.
        ASSERT_TRUE(m_dir.isValid());
        write(QStringLiteral("system/org.gnome.TextEditor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\nIcon=org.gnome.TextEditor\n"
              "StartupWMClass=gnome-text-editor\n");
        write(QStringLiteral("system/firefox-esr.desktop"),
              "[Desktop Entry]\nName=Firefox ESR\nType=Application\nStartupWMClass=firefox-esr\n");
        write(QStringLiteral("system/xterm.desktop"), "[Desktop Entry]\nType=Application\nName=XTerm\n");
        write(QStringLiteral("system/kde/org.kde.kate.desktop"),
              "[Desktop Entry]\nType=Application\nName=Kate\nName[de_DE]=Kate (DE)\n");
        write(QStringLiteral("system/hidden-app.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\n");
        write(QStringLiteral("user/hidden-app.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
        write(QStringLiteral("system/link.desktop"), "[Desktop Entry]\nType=Link\nName=A link\nURL=https://e.org\n");
        write(QStringLiteral("system/broken.desktop"), "Name=No group\n");
        write(QStringLiteral("user/xterm.desktop"), "[Desktop Entry]\nType=Application\nName=My\\sXTerm\n"
                                                    "[Desktop Action new]\nName=Other group\n");
    }

    // Writes one file under the temporary folder, creating its parent folders first so paths such
    // as `system/kde/...` work. A failed assertion here returns from `write` only, leaving SetUp
    // to go on with the next file.
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The list order is the search order: an id found in the user folder hides the same id in the
    // system folder.
    QStringList dirs() const
    {
        return {m_dir.filePath(QStringLiteral("user")), m_dir.filePath(QStringLiteral("system"))};
    }

    // QTemporaryDir deletes its folder when the fixture is destroyed, so no files carry over
    // between tests.
    QTemporaryDir m_dir;
};

} // namespace

// The cases give the hints in the order GTK application id, KDE desktop file, WM_CLASS instance,
// WM_CLASS class. A hint that names an installed entry is preferred; otherwise a raw hint is
// returned. The hints `org.gnome.Calculator`, `org.kde.kate`, `xterm`, `XTerm` give `xterm`,
// because Kate's entry id is `kde-org.kde.kate` and only the class names an entry.
TEST_F(ApplicationIdTest, WindowsResolveToDesktopFileIds)
{
    // The `en_US` locale makes unlocalised `Name` keys apply; these cases compare ids only.
    DesktopEntries entries(dirs(), QStringLiteral("en_US"));
    struct Case {
        const char* name;
        WindowApplicationHints hints;
        std::optional<QString> expected;
    };
    // The KDE cases show the file name reduced to its stem: a `.desktop` suffix and a leading
    // folder path are both dropped, even when no such entry exists, as with dolphin.
    const Case cases[] = {
        {"a GTK application id that names an entry wins",
         {"org.gnome.TextEditor", "org.kde.kate", "xterm", "XTerm"},
         QStringLiteral("org.gnome.TextEditor")},
        {"a GTK application id that names no entry gives way to the class",
         {"org.gnome.Calculator", "org.kde.kate", "xterm", "XTerm"},
         QStringLiteral("xterm")},
        {"nothing names an entry: the GTK application id",
         {"org.gnome.Calculator", "", "calc", "Calc"},
         QStringLiteral("org.gnome.Calculator")},
        {"KDE desktop file next", {"", "org.kde.kate", "kate", "kate"}, QStringLiteral("org.kde.kate")},
        {"KDE desktop file with its suffix", {"", "org.kde.kate.desktop", "", ""}, QStringLiteral("org.kde.kate")},
        {"KDE desktop file as a path",
         {"", "/nowhere/applications/org.kde.dolphin.desktop", "", ""},
         QStringLiteral("org.kde.dolphin")},
        {"StartupWMClass matches the class", {"", "", "Navigator", "firefox-esr"}, QStringLiteral("firefox-esr")},
        {"StartupWMClass matches the instance",
         {"", "", "gnome-text-editor", "Gnome-text-editor"},
         QStringLiteral("org.gnome.TextEditor")},
        {"desktop id equals the class ignoring case", {"", "", "xterm", "XTerm"}, QStringLiteral("xterm")},
        {"no desktop entry: the class", {"", "", "someapp", "SomeApp"}, QStringLiteral("SomeApp")},
        {"hidden entries do not count", {"", "", "hidden-app", "Hidden-app"}, QStringLiteral("Hidden-app")},
        {"only an instance", {"", "", "lonely", ""}, QStringLiteral("lonely")},
        {"nothing at all", {"", "", "", ""}, std::nullopt},
    };
    // The case name is streamed into the failure message, since the loop shares one test.
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationId::forWindow(c.hints, entries), c.expected) << c.name;
}

// Inside an application folder the id is the path below it, with folder separators turned into
// dashes, after `..` segments resolve. Outside any folder it is the file's stem. A file not ending
// in `.desktop`, or one whose stem is empty, gives no id.
TEST_F(ApplicationIdTest, DesktopFilesGiveTheirXdgIds)
{
    struct Case {
        QString path;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {m_dir.filePath(QStringLiteral("system/xterm.desktop")), QStringLiteral("xterm")},
        {m_dir.filePath(QStringLiteral("system/kde/org.kde.kate.desktop")), QStringLiteral("kde-org.kde.kate")},
        {m_dir.filePath(QStringLiteral("system/../system/xterm.desktop")), QStringLiteral("xterm")},
        {QStringLiteral("/elsewhere/org.example.App.desktop"), QStringLiteral("org.example.App")},
        {QStringLiteral("/elsewhere/readme.txt"), std::nullopt},
        {QStringLiteral("/elsewhere/.desktop"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationId::forDesktopFile(c.path, dirs()), c.expected) << c.path.toStdString();
}

// A lookup walks the folders in order and takes the first file with the id. A missing result means
// the entry was hidden, was not an application, or had no `[Desktop Entry]` group.
TEST_F(ApplicationIdTest, EntriesFollowPrecedenceAndLanguage)
{
    DesktopEntries english(dirs(), QStringLiteral("en_US"));
    // Asserting presence first keeps the following dereference from running on an empty result.
    ASSERT_TRUE(english.find(QStringLiteral("xterm")));
    EXPECT_EQ(english.find(QStringLiteral("xterm"))->name, QStringLiteral("My XTerm")); // the user folder wins
    EXPECT_EQ(english.find(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Text Editor"));
    EXPECT_EQ(english.find(QStringLiteral("org.gnome.TextEditor"))->iconName, QStringLiteral("org.gnome.TextEditor"));
    // The system `hidden-app` is not used as a fallback: the user copy with `Hidden=true` hides
    // the id entirely.
    EXPECT_FALSE(english.find(QStringLiteral("hidden-app"))); // hidden by the user folder
    EXPECT_FALSE(english.find(QStringLiteral("link")));       // not an application
    EXPECT_FALSE(english.find(QStringLiteral("broken")));

    // Under `de_DE`, the editor has only `Name[de]` and falls back to it, while Kate's
    // `Name[de_DE]` matches exactly. Under `de_AT`, the editor still gets `Name[de]`, but Kate's
    // `de_DE` name does not apply, leaving the plain `Name`.
    DesktopEntries german(dirs(), QStringLiteral("de_DE"));
    EXPECT_EQ(german.find(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Texteditor"));
    EXPECT_EQ(german.find(QStringLiteral("kde-org.kde.kate"))->name, QStringLiteral("Kate (DE)"));
    DesktopEntries austrian(dirs(), QStringLiteral("de_AT"));
    EXPECT_EQ(austrian.find(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Texteditor"));
    EXPECT_EQ(austrian.find(QStringLiteral("kde-org.kde.kate"))->name, QStringLiteral("Kate"));
}

namespace {

// Desktop entries as Debian installs them (Thunar, Mousepad, XTerm...), and
// the windows those programs map, as xprop shows them.
class ProgramsTest : public ::testing::Test {
  protected:
    // Windows that share `program` belong to one program in the matching tests; `what` only labels
    // failure messages.
    struct Window {
        const char* program;
        const char* what;
        WindowApplicationHints hints;
    };

    // Every file gets the same header and a trailing action whose `Exec` names another program.
    // Ids, names and `Exec` lines must therefore come from the `[Desktop Entry]` group only, or
    // every entry would claim `other-program`.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Several ids differ from the window's names. `thunar-bulk-rename` runs `thunar`; the
        // xterm entries tie windows through `StartupWMClass`. `org.example.Tool` reaches its
        // binary only through `env` and a quoted path with a space.
        const std::pair<const char*, const char*> files[] = {
            {"thunar", "Name=Thunar File Manager\nExec=thunar %U\n"},
            {"thunar-bulk-rename", "Name=Bulk Rename\nExec=thunar --bulk-rename %F\n"},
            {"org.xfce.mousepad", "Name=Mousepad\nExec=mousepad %U\n"},
            {"org.xfce.mousepad-settings", "Name=Mousepad Settings\nExec=mousepad --preferences\n"},
            {"debian-xterm", "Name=XTerm\nExec=xterm\nStartupWMClass=XTerm\n"},
            {"debian-uxterm", "Name=UXTerm\nExec=uxterm\nStartupWMClass=UXTerm\n"},
            {"firefox-esr", "Name=Firefox ESR\nExec=/usr/lib/firefox-esr/firefox-esr %u\n"},
            {"org.kde.kate", "Name=Kate\nExec=kate -b %U\n"},
            {"org.example.Tool", "Name=Tool\nExec=env GDK_BACKEND=x11 \"/opt/Example Tool/tool\" %U\n"},
            {"xfce4-terminal", "Name=Xfce Terminal\nExec=xfce4-terminal\n"},
            {"xfce4-terminal-settings", "Name=Xfce Terminal Settings\nExec=xfce4-terminal --preferences\n"},
        };
        for (const auto& [id, keys] : files) {
            // Files sit directly in the application folder, so each desktop id equals the file
            // stem.
            QFile file(m_dir.filePath(QString::fromLatin1(id) + QStringLiteral(".desktop")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("[Desktop Entry]\nType=Application\n") + keys +
                       "\n[Desktop Action other]\nName=Other\nExec=other-program\n");
        }
    }

    // The program's window names its application as capture does.
    struct Named {
        QString id;
        QStringList names;
    };
    // A window with no resolvable id gets an empty string, so `isNamedBy` always receives a
    // `QString`.
    Named named(const WindowApplicationHints& hints)
    {
        Named result;
        result.id = ApplicationId::forWindow(hints, entries).value_or(QString());
        result.names = ApplicationId::windowNames(hints, entries.applicationDirs());
        return result;
    }

    // What the Settings page stores for a chosen desktop file.
    QString picked(const QString& id)
    {
        // The test expects the stored id to equal the file stem, and the entry to parse under the
        // `C` locale. When parsing fails, both failures are recorded and an empty string is
        // returned instead of an id.
        const QString path = m_dir.filePath(id + QStringLiteral(".desktop"));
        const std::optional<QString> fileId = ApplicationId::forDesktopFile(path, entries.applicationDirs());
        EXPECT_EQ(fileId, id);
        const std::optional<DesktopEntry> entry = DesktopEntries::parse(path, *fileId, QStringLiteral("C"));
        EXPECT_TRUE(entry) << id.toStdString();
        return entry ? ApplicationId::forEntry(*entry, entries) : QString();
    }

    // The thunar preferences dialog and one mousepad window carry no GTK id. uxterm's window has
    // instance `xterm` and class `UXTerm`, so the instance alone cannot tell it from xterm.
    // Firefox's instance is `Navigator`, unlike its binary name.
    const QList<Window> windows{
        {"thunar", "folder window", {"org.xfce.Thunar", "", "thunar", "Thunar"}},
        {"thunar", "preferences dialog", {"", "", "thunar", "Thunar"}},
        {"mousepad", "editor window", {"org.xfce.mousepad", "", "mousepad", "Mousepad"}},
        {"mousepad", "window without its GTK id", {"", "", "mousepad", "Mousepad"}},
        {"xterm", "terminal", {"", "", "xterm", "XTerm"}},
        {"uxterm", "terminal", {"", "", "xterm", "UXTerm"}},
        {"firefox-esr", "browser window", {"", "", "Navigator", "firefox-esr"}},
        {"kate", "editor window", {"", "org.kde.kate", "kate", "kate"}},
        {"tool", "window", {"", "", "tool", "Tool"}},
        {"xfce4-terminal", "terminal", {"", "", "xfce4-terminal", "Xfce4-terminal"}},
    };

    QTemporaryDir m_dir;
    // Members are constructed in declaration order, so `m_dir` exists before its path is handed to
    // `entries`.
    DesktopEntries entries{{m_dir.path()}, QStringLiteral("C")};
};

} // namespace

// For each chosen file, each window must match exactly when its program is the one listed for that
// file. `thunar-bulk-rename` is stored as some id, which must still match both thunar windows,
// including the dialog without a GTK id. `debian-uxterm` must match the uxterm window but not the
// xterm one.
TEST_F(ProgramsTest, AChosenDesktopEntryIgnoresEveryWindowOfItsProgramAndNoOther)
{
    const std::pair<const char*, const char*> choices[] = {
        {"thunar", "thunar"},
        {"thunar-bulk-rename", "thunar"},
        {"org.xfce.mousepad", "mousepad"},
        {"org.xfce.mousepad-settings", "mousepad"},
        {"debian-xterm", "xterm"},
        {"debian-uxterm", "uxterm"},
        {"firefox-esr", "firefox-esr"},
        {"org.kde.kate", "kate"},
        {"org.example.Tool", "tool"},
        {"xfce4-terminal", "xfce4-terminal"},
        {"xfce4-terminal-settings", "xfce4-terminal"},
    };
    for (const auto& [file, program] : choices) {
        const QString stored = picked(QString::fromLatin1(file));
        for (const Window& window : windows) {
            const Named app = named(window.hints);
            EXPECT_EQ(ApplicationId::isNamedBy(stored, app.id, app.names, entries),
                      std::strcmp(window.program, program) == 0)
                << file << ".desktop (stored as " << stored.toStdString() << ") and the " << window.program << ' '
                << window.what << " (" << app.id.toStdString() << ')';
        }
    }
}

// Each stored string stands for a form older versions kept. A program lands in `whole` when all
// its windows match, and in `partly` when only some do.
TEST_F(ProgramsTest, NamesStoredInEarlierFormsKeepIgnoringTheirProgram)
{
    struct Case {
        const char* stored;
        QStringList whole;  // programs every window of which it matches
        QStringList partly; // programs only some windows of which it matches
    };
    const Case cases[] = {
        {"thunar", {"thunar"}, {}},          // the desktop-file id, as the picker stored it
        {"Thunar", {"thunar"}, {}},          // the WM_CLASS class
        {"org.xfce.Thunar", {}, {"thunar"}}, // the GTK id: only the windows that carry it
        {"XTerm", {"xterm"}, {}},            // a StartupWMClass
        {"Navigator", {"firefox-esr"}, {}},  // a WM_CLASS instance
        {"org.example.Tool", {"tool"}, {}},  // an id only Exec ties to its windows
        {"org.xfce.mousepad", {"mousepad"}, {}},
        {"org.gone.App", {}, {}}, // no longer installed: matches nothing
    };
    for (const Case& c : cases) {
        QSet<QString> matched, missed;
        for (const Window& window : windows) {
            const Named app = named(window.hints);
            // This local `named` hides the fixture's `named` function for the rest of the loop
            // body, after `app` was already computed.
            const bool named = ApplicationId::isNamedBy(QString::fromLatin1(c.stored), app.id, app.names, entries);
            (named ? matched : missed) << QString::fromLatin1(window.program);
        }
        // Programs matched but never missed had every window matched. Programs that are in both
        // sets had some windows matched and others not. `org.xfce.Thunar` matches the folder
        // window, which carries that GTK id, but not the dialog, so `thunar` lands in `partly`.
        QStringList whole = (matched - missed).values(), partly = (matched & missed).values();
        // `QSet::values` has no defined order, so both lists are sorted before comparing with the
        // expected lists.
        whole.sort();
        partly.sort();
        EXPECT_EQ(whole, c.whole) << c.stored;
        EXPECT_EQ(partly, c.partly) << c.stored;
    }
}
