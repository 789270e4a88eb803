#pragma once
#include <QString>
#include <QStringList>

// What the command line asks of this run. Read before any GUI object exists:
// Qt's application object aborts when it cannot reach a display, and neither
// the help nor a mistyped option needs one. "--smoke" is taken earlier still
// (SmokeRunner), wherever it stands.
class CommandLine {
  public:
    enum class Action { Run, ShowHelp, Refuse };

    // The arguments after the program's name.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char** argv);

    // The exit status of a command line this program does not understand.
    static constexpr int usageErrorStatus = 2;

    Action action() const { return m_action; }
    // The help text for ShowHelp; the one-line complaint for Refuse.
    const QString& message() const { return m_message; }

    static QString helpText();

  private:
    Action m_action = Action::Run;
    QString m_message;
};
