// Which applications are terminals, and so paste with Ctrl+Shift+V: by the
// Categories of their desktop entry, else by a known terminal's WM_CLASS.
#include "Platform/TerminalEmulators.h"
#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes content to a file named name inside dir. The ASSERT only returns from this helper when
// the open fails, so the test is marked failed but carries on.
void write(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Four desktop entries are written to a temporary folder and indexed. Each case resolves its
// window hints to an application id, looks up that id's entry, and asks whether the application is
// a terminal. When no id or no entry is found, the entry is null and only the hints can decide.
TEST(TerminalEmulatorsTest, DesktopEntryCategoriesOrAKnownWindowClassMakeATerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir, QStringLiteral("xfce4-terminal.desktop"),
          "[Desktop Entry]\nType=Application\nName=Xfce Terminal\nCategories=GTK;System;TerminalEmulator;\n");
    // The file id and the StartupWMClass differ here, and Categories has no trailing semicolon,
    // yet two cases expect it to count as a terminal.
    write(dir, QStringLiteral("org.example.Shell.desktop"),
          "[Desktop Entry]\nType=Application\nName=Shell\nStartupWMClass=ShellWindow\n"
          "Categories=System;TerminalEmulator\n");
    write(dir, QStringLiteral("org.xfce.mousepad.desktop"),
          "[Desktop Entry]\nType=Application\nName=Mousepad\nStartupWMClass=Mousepad\n"
          "Categories=GTK;Utility;TextEditor;\n");
    // Categories of another group are not the application's.
    write(dir, QStringLiteral("notes.desktop"),
          "[Desktop Entry]\nType=Application\nName=Notes\n[Desktop Action term]\nName=T\n"
          "Categories=TerminalEmulator;\n");
    // Indexes only the temporary folder, with "en" as the locale.
    DesktopEntries entries({dir.path()}, QStringLiteral("en"));

    struct Case {
        const char* name;
        // The cases put a GTK-style application id in the first field and the WM_CLASS instance
        // and class in the last two.
        WindowApplicationHints hints;
        bool terminal;
    };
    // Trace: instance "shell" with class "ShellWindow" matches no file id but does match a
    // StartupWMClass. Without any entry, the class decides, even in other letter case
    // ("alacritty"), and so does the instance alone ("kitty"). A class that merely contains a
    // known name ("XTerminalHelper") is not a terminal.
    const Case cases[] = {
        {"desktop entry found by its id",
         {{}, {}, QStringLiteral("xfce4-terminal"), QStringLiteral("Xfce4-terminal")},
         true},
        {"desktop entry found by StartupWMClass",
         {{}, {}, QStringLiteral("shell"), QStringLiteral("ShellWindow")},
         true},
        {"desktop entry found by the GTK id", {QStringLiteral("org.example.Shell"), {}, {}, {}}, true},
        {"an editor's desktop entry", {{}, {}, QStringLiteral("mousepad"), QStringLiteral("Mousepad")}, false},
        {"the category in another group", {{}, {}, QStringLiteral("notes"), QStringLiteral("Notes")}, false},
        {"no entry, xterm's class", {{}, {}, QStringLiteral("xterm"), QStringLiteral("XTerm")}, true},
        {"no entry, kitty's instance alone", {{}, {}, QStringLiteral("kitty"), {}}, true},
        {"no entry, Alacritty in another case", {{}, {}, {}, QStringLiteral("alacritty")}, true},
        {"no entry, konsole", {{}, {}, QStringLiteral("konsole"), QStringLiteral("konsole")}, true},
        {"no entry, an unknown class", {{}, {}, QStringLiteral("gpick"), QStringLiteral("Gpick")}, false},
        {"a class that only contains a terminal's name", {{}, {}, {}, QStringLiteral("XTerminalHelper")}, false},
        {"nothing named", {}, false},
    };
    for (const Case& c : cases) {
        const std::optional<QString> id = ApplicationId::forWindow(c.hints, entries);
        // An id can resolve while find still returns null; isTerminal then falls back to the
        // hints.
        const DesktopEntry* entry = id ? entries.find(*id) : nullptr;
        EXPECT_EQ(TerminalEmulators::isTerminal(entry, c.hints), c.terminal) << c.name;
    }
}
