#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two "applications" folders: a user one that takes precedence and a
// system one.
class ApplicationIdTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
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

    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList dirs() const
    {
        return {m_dir.filePath(QStringLiteral("user")), m_dir.filePath(QStringLiteral("system"))};
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ApplicationIdTest, WindowsResolveToDesktopFileIds)
{
    DesktopEntries entries(dirs(), QStringLiteral("en_US"));
    struct Case {
        const char* name;
        WindowApplicationHints hints;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"GTK application id wins",
         {"org.gnome.Calculator", "org.kde.kate", "xterm", "XTerm"},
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
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationId::forWindow(c.hints, entries), c.expected) << c.name;
}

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

TEST_F(ApplicationIdTest, EntriesFollowPrecedenceAndLanguage)
{
    DesktopEntries english(dirs(), QStringLiteral("en_US"));
    ASSERT_TRUE(english.find(QStringLiteral("xterm")));
    EXPECT_EQ(english.find(QStringLiteral("xterm"))->name, QStringLiteral("My XTerm")); // the user folder wins
    EXPECT_EQ(english.find(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Text Editor"));
    EXPECT_EQ(english.find(QStringLiteral("org.gnome.TextEditor"))->iconName, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_FALSE(english.find(QStringLiteral("hidden-app"))); // hidden by the user folder
    EXPECT_FALSE(english.find(QStringLiteral("link")));       // not an application
    EXPECT_FALSE(english.find(QStringLiteral("broken")));

    DesktopEntries german(dirs(), QStringLiteral("de_DE"));
    EXPECT_EQ(german.find(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Texteditor"));
    EXPECT_EQ(german.find(QStringLiteral("kde-org.kde.kate"))->name, QStringLiteral("Kate (DE)"));
    DesktopEntries austrian(dirs(), QStringLiteral("de_AT"));
    EXPECT_EQ(austrian.find(QStringLiteral("org.gnome.TextEditor"))->name, QStringLiteral("Texteditor"));
    EXPECT_EQ(austrian.find(QStringLiteral("kde-org.kde.kate"))->name, QStringLiteral("Kate"));
}
