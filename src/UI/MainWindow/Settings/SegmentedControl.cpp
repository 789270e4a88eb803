/*
 * Draws a row of equal-width checkable buttons on one rounded track. The buttons sit in a
 * QButtonGroup whose ids are their indices. Each SegmentButton paints its own raised plate,
 * pressed tint, label and focus ring, while the control paints only the track and the hairlines
 * between unselected neighbours. A user click reaches the group's idClicked, which repaints the
 * track and emits activated; setCurrentIndex checks a button without emitting anything.
 */
#include "UI/MainWindow/Settings/SegmentedControl.h"

#include "UI/MainWindow/Brand/MainStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// The track is 24 px high, so with the 2 px inset on every side a segment is 20 px tall. The
// plate's corner radius is 6 - 2 = 4, so it nests inside the track's curve.
constexpr int trackHeight = 24;
constexpr qreal trackRadius = 6;
constexpr int inset = 2;

class SegmentButton : public QAbstractButton {
  public:
    SegmentButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Measured in the medium weight the selected label uses, plus 24 px of padding, so a 60 px
        // label asks for 84 px.
        return {QFontMetrics(MainStyle::font(13, QFont::Medium)).horizontalAdvance(text()) + 24,
                trackHeight - 2 * inset};
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        if (isChecked()) {
            // The plate is inset half a pixel so its 1 px outline falls on whole pixels. A copy
            // shifted 0.5 px down is filled first in translucent black as a shadow.
            const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(plate, trackRadius - inset, trackRadius - inset);
            painter.fillPath(shape.translated(0, 0.5), QColor(0, 0, 0, 30));
            painter.fillPath(shape, pal.color(QPalette::Base));
            painter.setPen(QPen(MainStyle::primary(pal, 0.08), 1));
            painter.drawPath(shape);
        } else if (isDown()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), trackRadius - inset, trackRadius - inset);
            painter.fillPath(shape, MainStyle::primary(pal, 0.06));
        }
        painter.setFont(MainStyle::font(13, isChecked() ? QFont::Medium : QFont::Normal));
        painter.setPen(MainStyle::primary(pal));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        // The ring shows only once the window has seen a keyboard focus change, so focusing a
        // segment with the mouse draws no ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            QColor ring = MainStyle::accent(pal);
            painter.setPen(QPen(ring, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), trackRadius - inset, trackRadius - inset);
        }
    }
};
} // namespace

SegmentedControl::SegmentedControl(const QStringList& segments, const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new SegmentButton(segments[i], this);
        m_group.addButton(button, i);
        layout->addWidget(button, 1);
    }
    m_group.setExclusive(true);
    // Ids equal indices, so the first segment starts selected. An empty list leaves nothing
    // checked, and currentIndex then returns -1.
    if (!segments.isEmpty()) m_group.button(0)->setChecked(true);
    connect(&m_group, &QButtonGroup::idClicked, this, [this](int id) {
        update();
        emit activated(id);
    });
}

void SegmentedControl::setCurrentIndex(int index)
{
    // An unknown index finds no button and changes nothing. No activated signal follows, since
    // idClicked fires only for clicks.
    if (QAbstractButton* button = m_group.button(index)) button->setChecked(true);
    update();
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (QAbstractButton* button : m_group.buttons())
        width = std::max(width, button->sizeHint().width());
    // Every segment gets the widest segment's width. Three segments whose widest hint is 84 px ask
    // for 3 × 84 + 4 = 256 px.
    return {width * int(m_group.buttons().size()) + 2 * inset, trackHeight};
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), trackRadius, trackRadius);
    painter.fillPath(track, MainStyle::primary(pal, 0.07));
    // Hairlines between unselected neighbours.
    const QList<QAbstractButton*> buttons = m_group.buttons();
    painter.setPen(QPen(MainStyle::primary(pal, 0.15), 1));
    for (int i = 1; i < buttons.size(); ++i) {
        QAbstractButton* left = m_group.button(i - 1);
        QAbstractButton* right = m_group.button(i);
        if (left->isChecked() || right->isChecked()) continue;
        const qreal x = right->geometry().left() + 0.5;
        painter.drawLine(QPointF(x, 6), QPointF(x, height() - 6));
    }
}
