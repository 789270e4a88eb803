#pragma once
#include "Core/Settings/UserDefaults.h"

#include <QSettings>

// User defaults in an INI file through QSettings. Writes reach the file on
// the next turn of the event loop (QSettings batches them) and at destruction.
class IniUserDefaults : public UserDefaults {
  public:
    // $XDG_CONFIG_HOME/Kestrova/Kestrova.conf
    IniUserDefaults();
    explicit IniUserDefaults(const QString& filePath);

    static QString defaultFilePath();
    QString filePath() const { return m_settings.fileName(); }

    QVariant object(const QString& key) const override;
    void set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

  private:
    QSettings m_settings;
};
