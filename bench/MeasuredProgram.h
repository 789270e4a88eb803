#pragma once
// What the measuring tools share: the real program started in a home of its
// own, and the median of their rounds.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace MeasuredProgram {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// "WHAT: median M ms, least L ms, most H ms, N rounds".
inline void printSpread(const char* what, const std::vector<double>& values, const char* unit = "rounds")
{
    if (values.empty()) return;
    std::printf("%s: median %.1f ms, least %.1f ms, most %.1f ms, %zu %s\n", what, median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
                values.size(), unit);
}

// The program measured: KESTROVA_BINARY from the environment (an earlier
// build, to compare), else the one this tool was built with.
inline QString binary()
{
    const QString given = qEnvironmentVariable("KESTROVA_BINARY");
    return given.isEmpty() ? QStringLiteral(KESTROVA_BINARY) : given;
}

// The program's home: its own history and the settings given (at least
// didShowWelcome, so no Welcome window comes up).
class Home {
  public:
    explicit Home(const QByteArray& settingsText)
    {
        QDir().mkpath(m_root.path() + QStringLiteral("/config/Kestrova"));
        QDir().mkpath(m_root.path() + QStringLiteral("/data/Kestrova"));
        QDir().mkpath(m_root.path() + QStringLiteral("/runtime"));
        for (const char* folder : {"/runtime", "/data/Kestrova"})
            QFile::setPermissions(m_root.path() + QLatin1String(folder),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile settings(m_root.path() + QStringLiteral("/config/Kestrova/Kestrova.conf"));
        if (settings.open(QIODevice::WriteOnly)) settings.write(settingsText);
    }
    QProcessEnvironment environment(const QByteArray& display) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_root.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.path() + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.path() + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }
    QString path() const { return m_root.path(); }
    QString database() const { return m_root.path() + QStringLiteral("/data/Kestrova/kestrova.sqlite3"); }

  private:
    QTemporaryDir m_root;
};

// A program that runs until the measurement ends; its output, line by line,
// or all of it in a log file.
class Program {
  public:
    Program(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            const QString& logFile = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!logFile.isEmpty()) {
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.setStandardOutputFile(logFile);
        }
        m_process.start(program, arguments);
        m_process.waitForStarted(5000);
    }
    // Asked to quit first, so that a program run under a profiler leaves
    // its data whole.
    ~Program()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    QProcess& process() { return m_process; }
    // The next line starting with the prefix, or empty when none came in time.
    QByteArray waitForLine(const QByteArray& prefix, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix)) return line;
            }
            m_process.waitForReadyRead(1);
        }
        return {};
    }

  private:
    QProcess m_process;
};

} // namespace MeasuredProgram
