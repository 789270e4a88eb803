#pragma once
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <optional>
#include <utility>

class PrivateXServer;

// A session bus of the test's own, over which a program started with
// environment() publishes its widgets to the accessibility bus; find() looks
// a widget up by role and name as a screen reader does (tests/helpers/
// atspi_query.py), and click() clicks its middle with xdotool.
class AccessibilityBus {
  public:
    explicit AccessibilityBus(const PrivateXServer& server);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    // Adds the bus and the accessibility switches to a program's environment.
    void addTo(QProcessEnvironment& environment) const;

    // The widget's place on screen once it shows (waits up to timeoutMs).
    std::optional<QRect> find(const QString& role, const QString& name, int timeoutMs = 10000) const;
    // Its AT-SPI states ("checked", "enabled", ...), or nothing.
    std::optional<QStringList> states(const QString& role, const QString& name) const;
    // Its text (what is typed into a field), or nothing.
    std::optional<QString> text(const QString& role, const QString& name) const;
    bool click(const QString& role, const QString& name) const;
    // The showing children of the widget (a list's rows), in the program's
    // order: where each is and its name. Empty when there is none.
    QList<std::pair<QRect, QString>> children(const QString& role, const QString& name) const;
    // Every text the program's showing accessibles give a screen reader
    // (names, descriptions, texts), one an entry.
    QStringList texts() const;
    // Every accessible of the program, for a failing test's message.
    QString dump() const;

  private:
    std::optional<QString> query(const QStringList& arguments) const;

    const PrivateXServer& m_server;
    QProcess m_daemon;
    QString m_address;
    QString m_application = QStringLiteral("Kestrova");
};
