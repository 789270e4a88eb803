#pragma once
#include "Core/Settings/UserDefaults.h"

#include <QSettings>

// User defaults in an INI file through QSettings. Writes reach the file on
// the next turn of the event loop (QSettings batches them) and at destruction,
// each replacing it whole. The file and its folder are the user's alone.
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
    // The folder made or tightened to 0700, an existing file to 0600.
    static void makePrivate(const QString& filePath);

    QSettings m_settings;
};
