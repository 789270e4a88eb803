#pragma once
#include "UI/MainWindow/Brand/MainCard.h"

#include <QColor>
#include <QPointer>

class QLabel;

// One of the Welcome page's three status cards: a tinted symbol and a title,
// a wrapping detail, and an optional footer at the bottom; at least 104 high.
class WelcomeStatusCard : public MainCard {
    Q_OBJECT
  public:
    explicit WelcomeStatusCard(QWidget* parent = nullptr);

    // The footer is taken over (and the previous one deleted); null for none.
    void setContent(const QString& symbol, const QColor& tint, const QString& title, const QString& detail,
                    QWidget* footer);

    QString symbol() const { return m_symbol; }
    QColor tint() const { return m_tint; }
    QString title() const;
    QString detail() const;
    QWidget* footer() const { return m_footer; }

  private:
    QString m_symbol;
    QColor m_tint;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_detail;
    QPointer<QWidget> m_footer;
};
