/*
 * Builds a numbered quick-start card: a header with a painted number badge and a title, then a
 * wrapping detail, then a row of key caps. The caps live in their own widget so that setKeys can
 * replace just them. The constructor creates that key row empty and fills it through setKeys, the
 * same path later hotkey updates take.
 */
#include "UI/MainWindow/Welcome/QuickStartStep.h"

#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Brand/KeycapChip.h"
#include "UI/MainWindow/Brand/MainLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The step's number, white on a gradient circle.
class NumberBadge : public QWidget {
  public:
    // The number is turned into text once and used both for painting and as the accessible name.
    explicit NumberBadge(int number, QWidget* parent = nullptr) : QWidget(parent), m_text(QString::number(number))
    {
        setFixedSize(20, 20);
        setAccessibleName(m_text);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The gradient and the circle share the 20-by-20 rect, so the fill spans the whole badge.
        painter.setBrush(Brand::diagonalGradient(QRectF(rect())));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Qt::white);
        painter.setFont(Brand::font(11, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

  private:
    QString m_text;
};

} // namespace

QuickStartStep::QuickStartStep(int number, const QString& title, const QString& detail, const QStringList& keys,
                               QWidget* parent)
    : MainCard(14, parent), m_keyRow(new QWidget(this))
{
    setMinimumHeight(108);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new NumberBadge(number));
    header->addWidget(new MainLabel(title, 13, QFont::DemiBold));
    header->addStretch();
    column->addLayout(header);
    column->addWidget((new MainLabel(detail, 11, QFont::Normal, MainLabel::Tone::secondary))->wrapping());
    // The stretch pushes the key row to the bottom, so caps line up across cards whose details
    // wrap to different heights.
    column->addStretch();
    auto* row = new QHBoxLayout(m_keyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    column->addWidget(m_keyRow);
    setKeys(keys);
}

void QuickStartStep::setKeys(const QStringList& keys)
{
    m_keys = keys;
    QLayout* row = m_keyRow->layout();
    // Empties the row before refilling it. The loop deletes each chip, and also the trailing
    // stretch, whose widget() is null so only its item goes. Repeated calls therefore never pile
    // up caps or stretches.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& key : keys)
        row->addWidget(new KeycapChip(key));
    // A new stretch is added on each call to keep the caps left-aligned, replacing the one removed
    // above.
    static_cast<QHBoxLayout*>(row)->addStretch();
}
