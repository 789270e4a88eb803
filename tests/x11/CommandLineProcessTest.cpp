#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <ostream>

// The program started from a shell with a command line: what it prints and
// the status it ends with, with a display and without one. A run that would
// start the program in earnest has a home of its own. The self-test's
// command line is smoke_test.sh's.
namespace {

enum class Display { None, Real, Unreachable };

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    Display display;
    int status;
    // Standard output starts with this; empty: nothing is printed there.
    QString output;
    // The one line on standard error; empty: none.
    QString error;
};

// Named in a failure's message by its case.
void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString help = QStringLiteral("Usage: kestrova [OPTION]\n");
const QString unknown = QStringLiteral("kestrova: unknown option '%1' (kestrova --help lists the options)\n");

const CommandLineCase cases[] = {
    {"NoDisplay", {}, Display::None, 1, {}, QStringLiteral("kestrova: no X display to run on: DISPLAY is not set\n")},
    {"UnreachableDisplay",
     {},
     Display::Unreachable,
     1,
     {},
     QStringLiteral("kestrova: cannot open the X display \":4242\" named by DISPLAY\n")},
    {"HelpWithoutDisplay", {QStringLiteral("--help")}, Display::None, 0, help, {}},
    {"HelpWithDisplay", {QStringLiteral("--help")}, Display::Real, 0, help, {}},
    {"ShortHelpWithDisplay", {QStringLiteral("-h")}, Display::Real, 0, help, {}},
    {"UnknownOptionWithoutDisplay",
     {QStringLiteral("--frobnicate")},
     Display::None,
     2,
     {},
     unknown.arg(QStringLiteral("--frobnicate"))},
    {"UnknownOptionWithDisplay",
     {QStringLiteral("--frobnicate")},
     Display::Real,
     2,
     {},
     unknown.arg(QStringLiteral("--frobnicate"))},
    {"UnknownOptionAfterHelp",
     {QStringLiteral("--help"), QStringLiteral("-x")},
     Display::Real,
     2,
     {},
     unknown.arg(QStringLiteral("-x"))},
    {"Argument",
     {QStringLiteral("notes.txt")},
     Display::Real,
     2,
     {},
     QStringLiteral("kestrova: unexpected argument 'notes.txt' (kestrova --help lists the options)\n")},
};

class CommandLineProcessTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineProcessTest, PrintsAndEndsAsAProgramOfTheShellDoes)
{
    const CommandLineCase& c = GetParam();
    KestrovaHome home;
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    QProcessEnvironment environment = home.environment(server.displayName());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (c.display == Display::None) environment.remove(QStringLiteral("DISPLAY"));
    if (c.display == Display::Unreachable) environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));

    QProcess kestrova;
    kestrova.setProcessEnvironment(environment);
    kestrova.start(QStringLiteral(KESTROVA_BINARY), c.arguments);
    ASSERT_TRUE(kestrova.waitForStarted());
    // None of these runs the program: each ends by itself, at once.
    const bool ended = kestrova.waitForFinished(20000);
    if (!ended) {
        kestrova.kill();
        kestrova.waitForFinished();
    }
    ASSERT_TRUE(ended) << "still running";
    const QString output = QString::fromLocal8Bit(kestrova.readAllStandardOutput());
    const QString error = QString::fromLocal8Bit(kestrova.readAllStandardError());

    EXPECT_EQ(kestrova.exitStatus(), QProcess::NormalExit) << error.toStdString();
    EXPECT_EQ(kestrova.exitCode(), c.status) << error.toStdString();
    EXPECT_EQ(error, c.error);
    if (c.output.isEmpty())
        EXPECT_EQ(output, QString());
    else
        EXPECT_TRUE(output.startsWith(c.output)) << output.toStdString();
    if (c.output == help) {
        // The options a user has, each on a line of its own.
        EXPECT_TRUE(output.contains(QStringLiteral("\n  -h, --help "))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("\n  --smoke "))) << output.toStdString();
    }
    EXPECT_FALSE(QFile::exists(home.databasePath())) << "the program started in earnest";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineProcessTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

} // namespace
