#include "Core/Settings/IniUserDefaults.h"

#include "Core/Store/PrivateDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

UserDefaults& UserDefaults::standard()
{
    static IniUserDefaults defaults;
    return defaults;
}

IniUserDefaults::IniUserDefaults() : IniUserDefaults(defaultFilePath()) {}

IniUserDefaults::IniUserDefaults(const QString& filePath) : m_settings(filePath, QSettings::IniFormat)
{
    // Another Kestrova (a second launch, the self-test) may read the file
    // while this one writes it: every sync replaces it whole, never in place.
    m_settings.setAtomicSyncRequired(true);
    makePrivate(filePath);
}

void IniUserDefaults::makePrivate(const QString& filePath)
{
    // The settings name the programs kept out of the history: they are as
    // private as the history. Each sync replaces the file with one of the
    // old file's mode, so a mode an earlier run or another umask left is
    // tightened here, before the first write.
    const std::filesystem::path file = QFile::encodeName(QFileInfo(filePath).absoluteFilePath()).toStdString();
    try {
        PrivateDirectory::create(file.parent_path());
    } catch (const std::filesystem::filesystem_error&) {
        return; // QSettings reports what it cannot write
    }
    PrivateDirectory::tighten(file);
}

QString IniUserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrova/Kestrova.conf");
}

QVariant IniUserDefaults::object(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    // QSettings writes an empty list as "@Invalid()", which reads back as an
    // invalid value under a key that exists. Invalid values are never written
    // otherwise (set() removes the key instead).
    if (!value.isValid() && m_settings.contains(key)) return QStringList();
    return value;
}

void IniUserDefaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    m_settings.setValue(key, value);
}

void IniUserDefaults::remove(const QString& key)
{
    m_settings.remove(key);
}
