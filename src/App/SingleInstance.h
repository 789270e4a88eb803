#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>

class QLocalServer;
class QLocalSocket;

// One running Kestrova per user. The first launch takes a lock and listens
// on a local socket; a later launch finds the lock held, asks the running
// one to reopen (show its main window) and exits. Lock and socket live in a
// folder only this user can use ($XDG_RUNTIME_DIR, else a private folder in
// the temporary directory), and their names carry the user id.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // Uses defaultDirectory().
    explicit SingleInstance(QObject* parent = nullptr);
    // Keeps the lock and the socket in this folder instead.
    explicit SingleInstance(QString directory, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the primary instance, and also when no
    // check is possible (the folder is not private, the lock cannot be made):
    // then the launch goes on alone. False when another instance holds it.
    bool tryBecomePrimary();

    // Connects to the primary instance and asks it to reopen; true once it
    // confirmed. Retries briefly while a starting primary is not listening yet.
    static bool askPrimaryToReopen();
    static bool askPrimaryToReopen(const QString& directory, int timeoutMs = 2000);

    // Connections that have not yet sent their request are few and short:
    // any process of the user can connect, and every connection held is a
    // descriptor the program's own pipes and files may need. Past the cap the
    // oldest waiting one is closed; a later launch sends its request at once.
    static constexpr qsizetype maxWaitingConnections = 8;
    static constexpr std::chrono::milliseconds defaultIdleTimeout{2000};
    // How long a connection may stay without a whole request line.
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }

    static QString defaultDirectory();
    static QString socketPath(const QString& directory);
    static QString lockPath(const QString& directory);

  signals:
    // A later launch asked this primary instance to reopen.
    void reopenRequested();

  private:
    void acceptWaiting();
    void answer(QLocalSocket* socket);
    void drop(QLocalSocket* socket);

    QString m_directory;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QList<QLocalSocket*> m_waiting; // oldest first
    std::chrono::milliseconds m_idleTimeout = defaultIdleTimeout;
};
