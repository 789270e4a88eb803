#pragma once
#include "UI/MainWindow/Brand/MainCard.h"

#include <QStringList>

// One numbered quick-start step: a gradient number badge and a title, a
// wrapping detail, and the keys involved as key caps; at least 108 high.
class QuickStartStep : public MainCard {
    Q_OBJECT
  public:
    QuickStartStep(int number, const QString& title, const QString& detail, const QStringList& keys,
                   QWidget* parent = nullptr);

    // Replaces the key caps (the shelf shortcut follows the settings).
    void setKeys(const QStringList& keys);
    QStringList keys() const { return m_keys; }

  private:
    QStringList m_keys;
    QWidget* m_keyRow;
};
