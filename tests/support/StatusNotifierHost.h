#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// The smallest tray host that speaks StatusNotifierItem, as xfce4-panel,
// Plasma and GNOME's AppIndicator extension do: a session bus of the test's
// own on which it owns org.kde.StatusNotifierWatcher, takes the item a
// program registers, and opens the item's menu as a panel does (reads its
// Menu property, then AboutToShow and GetLayout over com.canonical.dbusmenu).
class StatusNotifierHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    // Qt puts its icon on the bus only once a watcher says a host draws items.
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)

  public:
    // One entry of the menu as the panel would draw it.
    struct MenuEntry {
        int id = 0;
        QString label;
        // Keys as dbusmenu sends them: "Control+Alt+v".
        QString shortcut;
        bool separator = false;
        bool enabled = true;
        bool visible = true;
    };

    StatusNotifierHost();
    ~StatusNotifierHost() override;
    StatusNotifierHost(const StatusNotifierHost&) = delete;
    StatusNotifierHost& operator=(const StatusNotifierHost&) = delete;

    bool isRunning() const { return m_connected; }
    bool isStatusNotifierHostRegistered() const { return true; }
    // Puts a program started with this environment on the host's bus.
    void addTo(QProcessEnvironment& environment) const;

    // Waits until an item has registered.
    bool waitForItem(int timeoutMs = 10000);
    // The item's Menu property: the object path of its exported menu.
    QString menuPath() const;
    // The entries of the item's menu, read as a panel opens it; nothing when
    // the item exports no menu.
    std::optional<QList<MenuEntry>> openMenu() const;
    // The user chooses the entry in the panel's menu.
    bool choose(int id) const;
    // A left click on the icon in the panel.
    bool activate() const;

  public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);

  private:
    QDBusMessage callItem(const QString& interface, const QString& method, const QVariantList& arguments) const;
    QDBusMessage callMenu(const QString& method, const QVariantList& arguments) const;

    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    bool m_connected = false;
    QString m_itemService;
    QString m_itemPath;
};
