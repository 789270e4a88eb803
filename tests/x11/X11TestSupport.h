#pragma once
// Running "other applications" (helpers, xclip, xdotool) from x11 tests while
// this process keeps serving its own clipboard: every wait spins the Qt
// event loop instead of blocking it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace X11TestSupport {

inline QString helper(const char* name)
{
    return QStringLiteral(KESTROVA_HELPERS_DIR "/") + QString::fromLatin1(name);
}

// Spins the event loop until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A program that keeps running until the test ends (a clipboard owner, a
// window); its output is collected line by line.
class RunningProgram {
  public:
    RunningProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); // errors land in the test log
        m_process.start();
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QProcess& process() { return m_process; }
    // Hands the program its whole standard input.
    void feed(const QByteArray& input)
    {
        m_process.waitForStarted(5000);
        m_process.write(input);
        m_process.waitForBytesWritten(5000); // also when the test runs no event loop
        m_process.closeWriteChannel();
    }
    qint64 processId() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Waits for a line starting with the prefix and gives it (empty on timeout).
    // Generous: a helper built with the sanitizers, on a loaded machine, can
    // take seconds to build a large offer; a healthy one answers at once.
    QString waitForLine(const QString& prefix, int timeoutMs = 30000)
    {
        QString found;
        waitUntil(
            [&] {
                collect();
                for (qsizetype i = m_checked; i < m_lines.size(); ++i) {
                    if (m_lines[i].startsWith(prefix)) {
                        found = m_lines[i];
                        m_checked = i + 1;
                        return true;
                    }
                }
                return m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return found;
    }
    // All lines printed so far.
    QStringList lines()
    {
        collect();
        return m_lines;
    }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

  private:
    void collect()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_buffer.left(end)));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
    qsizetype m_checked = 0;
};

struct Finished {
    int exitCode = -1;
    QByteArray output;
};

// Runs a program to its end (at most timeoutMs), feeding it the input.
inline Finished run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                    int timeoutMs = 5000,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

// xclip -o: the clipboard's data for a target, as another program sees it.
inline Finished readClipboard(const QString& target)
{
    return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                         QStringLiteral("clipboard"), QStringLiteral("-t"), target});
}

// The rows of the history, read as another program would; -1 when the
// file cannot be read.
inline qsizetype rowCount(const QString& databasePath)
{
    sqlite3* db = nullptr;
    qsizetype count = -1;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM items;", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

} // namespace X11TestSupport
