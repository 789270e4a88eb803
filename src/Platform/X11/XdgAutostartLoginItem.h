#pragma once
#include "Platform/LoginItemService.h"

// The login item as an XDG autostart desktop entry. Enabled while the entry
// exists and does not say Hidden=true; an entry that exists but cannot be
// read reports notFound. Needs only Qt Core, so kestrova_core builds it.
class XdgAutostartLoginItem : public LoginItemService {
  public:
    // $XDG_CONFIG_HOME/autostart/local.kestrova.desktop, starting this executable.
    XdgAutostartLoginItem();
    XdgAutostartLoginItem(QString entryPath, QString executablePath);

    static QString defaultEntryPath();
    // The entry's text for a program at executablePath.
    static QString desktopEntry(const QString& executablePath);
    // The program path as the value of an Exec key: one quoted argument,
    // escaped by the quoting rules and then by the string-value rules.
    static QString execValue(const QString& executablePath);

    const QString& entryPath() const { return m_entryPath; }

    Status status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

  private:
    QString m_entryPath;
    QString m_executablePath;
};
