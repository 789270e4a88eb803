#pragma once
#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QStringList>

// An X server of one test's own (Xvfb; no window manager unless asked). Tests that grab
// keys or synthesize key presses use it, so tests running side by side on
// the shared display never take each other's keys.
class PrivateXServer {
  public:
    struct Options {
        // Without it no client can synthesize input: nothing can paste.
        bool xtest = true;
        // openbox, for the active window and activation requests.
        bool windowManager = false;
        // trayer, a system tray for the status item.
        bool tray = false;
        // Tests of the main window (780 x 540) ask for a larger screen.
        QSize screen{640, 480};
    };

    PrivateXServer() : PrivateXServer(Options{}) {}
    explicit PrivateXServer(Options options);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N", for XOpenDisplay and the DISPLAY variable.
    const QByteArray& displayName() const { return m_display; }

    // Runs an X client (xdotool, ...) against this server; true when it ended with status 0.
    bool run(const QString& program, const QStringList& arguments) const;
    // xdotool with these arguments, for example {"key", "ctrl+alt+v"}.
    bool xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments); }

  private:
    // Starts a program on this server that runs until the server stops.
    void startClient(QProcess& process, const QString& program, const QStringList& arguments);

    QProcess m_xvfb;
    QProcess m_windowManager;
    QProcess m_tray;
    QByteArray m_display;
};
