/*
 * Turns the program's arguments into one action with its message: help for -h or --help, a refusal
 * at the first argument of any other kind, and a plain run when the list is empty.
 */
#include "App/CommandLine.h"

namespace {

const QString helpHint = QStringLiteral(" (kestrova --help lists the options)");

} // namespace

CommandLine CommandLine::parse(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program's name; each argument is decoded with the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return parse(arguments);
}

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    // Help does not stop the scan, so "-h --bogus" still ends in a refusal, while "--bogus -h"
    // stops at the bogus one and never sees the help.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            result.m_action = Action::ShowHelp;
            result.m_message = helpText();
            continue;
        }
        result.m_action = Action::Refuse;
        // A leading dash makes it an unknown option, anything else an unexpected argument: "foo"
        // gives "kestrova: unexpected argument 'foo'" followed by the hint.
        result.m_message = argument.startsWith(u'-')
                               ? QStringLiteral("kestrova: unknown option '%1'").arg(argument) + helpHint
                               : QStringLiteral("kestrova: unexpected argument '%1'").arg(argument) + helpHint;
        return result;
    }
    // An empty list leaves Run with an empty message.
    return result;
}

QString CommandLine::helpText()
{
    return QStringLiteral("Usage: kestrova [OPTION]\n"
                          "Kestrova keeps a history of what you copy on the X11 desktop and brings it back\n"
                          "on a shelf opened with a global shortcut (Ctrl+Alt+V unless changed in Settings).\n"
                          "Starting it while it runs opens the running one's main window.\n"
                          "\n"
                          "  -h, --help  show this help and exit\n"
                          "  --smoke     run a self-test of the history store and the search in a\n"
                          "              temporary folder, print \"SMOKE OK\" and exit; needs no display\n"
                          "\n"
                          "Kestrova needs an X display, named by the DISPLAY environment variable.\n");
}
