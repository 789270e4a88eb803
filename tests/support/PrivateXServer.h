#pragma once
#include <QByteArray>
#include <QProcess>
#include <QStringList>

// An X server of one test's own (Xvfb, no window manager). Tests that grab
// keys or synthesize key presses use it, so tests running side by side on
// the shared display never take each other's keys.
class PrivateXServer {
  public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N", for XOpenDisplay and the DISPLAY variable.
    const QByteArray& displayName() const { return m_display; }

    // Runs an X client (xdotool, ...) against this server; true when it ended with status 0.
    bool run(const QString& program, const QStringList& arguments) const;
    // xdotool with these arguments, for example {"key", "ctrl+shift+v"}.
    bool xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments); }

  private:
    QProcess m_xvfb;
    QByteArray m_display;
};
