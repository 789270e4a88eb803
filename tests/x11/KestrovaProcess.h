#pragma once
// The real program, started by a test with a home and XDG folders of its own.
#include "x11/X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

class KestrovaHome {
  public:
    KestrovaHome()
    {
        QDir().mkpath(dataHome());
        QDir().mkpath(runtimeDir());
        ::chmod(QFile::encodeName(runtimeDir()).constData(), 0700);
    }
    QString dataHome() const { return m_root.path() + QStringLiteral("/data"); }
    QString runtimeDir() const { return m_root.path() + QStringLiteral("/runtime"); }
    QString configHome() const { return m_root.path() + QStringLiteral("/config"); }
    // Settings as the program keeps them, written before it starts.
    void writeSettings(const QByteArray& ini) const
    {
        QDir().mkpath(configHome() + QStringLiteral("/Kestrova"));
        QFile file(configHome() + QStringLiteral("/Kestrova/Kestrova.conf"));
        if (file.open(QIODevice::WriteOnly)) file.write(ini);
    }
    QString databasePath() const { return dataHome() + QStringLiteral("/Kestrova/kestrova.sqlite3"); }
    // Programs in this folder come before the system's (stubs of desktop tools).
    void prependToPath(const QString& folder) { m_pathPrefix = folder; }

    QProcessEnvironment environment(const QByteArray& display) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_root.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!m_pathPrefix.isEmpty())
            env.insert(QStringLiteral("PATH"), m_pathPrefix + u':' + env.value(QStringLiteral("PATH")));
        return env;
    }

    // Something that cannot be a folder where a folder should be.
    static void block(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

  private:
    QTemporaryDir m_root;
    QString m_pathPrefix;
};

// One run of the program; its log (standard error) is read line by line.
// The waits are generous: a sanitizer build on a busy machine can take many
// seconds to start or to quit, and each wait ends as soon as it may.
class KestrovaProcess {
  public:
    static constexpr int generousMs = 30000;

    // `extra` adds to or replaces the home's variables.
    KestrovaProcess(const KestrovaHome& home, const QByteArray& display, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment environment = home.environment(display);
        for (const QString& name : extra.keys())
            environment.insert(name, extra.value(name));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(KESTROVA_BINARY), {});
    }
    // Quits as the desktop asks a program to, so a restart in the same home
    // never meets a settings lock left by a process killed mid-write (QSettings
    // then waits until the lock is 30 s old).
    ~KestrovaProcess()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (m_process.waitForFinished(5000)) return;
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    QProcess& process() { return m_process; }
    bool waitForLog(const QString& line, int timeoutMs = generousMs)
    {
        return X11TestSupport::waitUntil(
                   [&] {
                       m_output += QString::fromUtf8(m_process.readAll());
                       return m_output.contains(line) || m_process.state() == QProcess::NotRunning;
                   },
                   timeoutMs) &&
               m_output.contains(line);
    }
    // Waits for a line written after the last time earlier was.
    bool waitForLogAfter(const QString& earlier, const QString& line, int timeoutMs = generousMs)
    {
        auto found = [&] { return m_output.lastIndexOf(line) > m_output.lastIndexOf(earlier); };
        return X11TestSupport::waitUntil(
                   [&] {
                       m_output += QString::fromUtf8(m_process.readAll());
                       return found() || m_process.state() == QProcess::NotRunning;
                   },
                   timeoutMs) &&
               found();
    }
    // Waits for the end; the exit code, or -1 when it crashed or hung.
    int waitForExit(int timeoutMs = generousMs)
    {
        X11TestSupport::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        m_output += QString::fromUtf8(m_process.readAll());
        if (m_process.state() != QProcess::NotRunning) return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    const QString& output() const { return m_output; }

  private:
    QProcess m_process;
    QString m_output;
};
