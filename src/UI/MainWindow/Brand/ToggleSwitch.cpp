/*
 * A check box painted as a switch whose knob position and track colour come from one animation
 * value t, 0 for off and 1 for on. checkStateSet stops the animation and sets both of its ends to
 * the current state. nextCheckState calls the base, then animateKnob restarts the animation from
 * its current value toward the state. paintEvent reads t to place the knob and blend the track
 * colour.
 */
#include "UI/MainWindow/Brand/ToggleSwitch.h"

#include "UI/Common/TimingCurves.h"
#include "UI/MainWindow/Brand/MainStyle.h"

#include <QPainter>
#include <QVariantAnimation>

ToggleSwitch::ToggleSwitch(const QString& accessibleName, QWidget* parent)
    : QCheckBox(parent), m_knob(new QVariantAnimation(this))
{
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    m_knob->setDuration(120);
    m_knob->setEasingCurve(TimingCurves::easeOut());
    m_knob->setStartValue(0.0);
    m_knob->setEndValue(0.0);
    // qOverload picks update()'s no-argument overload; each animation step repaints.
    connect(m_knob, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::checkStateSet()
{
    // The base runs first so isChecked() already gives the new state.
    QCheckBox::checkStateSet();
    // Set from the settings: no slide.
    m_knob->stop();
    m_knob->setStartValue(isChecked() ? 1.0 : 0.0);
    m_knob->setEndValue(isChecked() ? 1.0 : 0.0);
    update();
}

void ToggleSwitch::nextCheckState()
{
    QCheckBox::nextCheckState();
    animateKnob();
}

void ToggleSwitch::animateKnob()
{
    const QVariant current = m_knob->currentValue();
    m_knob->stop();
    // An invalid current value counts as off.
    m_knob->setStartValue(current.isValid() ? current.toReal() : 0.0);
    m_knob->setEndValue(isChecked() ? 1.0 : 0.0);
    m_knob->start();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QVariant value = m_knob->currentValue();
    // Without a valid animation value the checked state decides, so t is exactly 0 or 1.
    const qreal t = value.isValid() ? value.toReal() : (isChecked() ? 1.0 : 0.0);

    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor off = MainStyle::primary(pal, 0.16);
    QColor on = MainStyle::accent(pal);
    // Each channel blends linearly from the off tint to the accent: a red of 0.2 off and 0.8 on
    // gives 0.35 at t = 0.25.
    QColor fill = QColor::fromRgbF(
        off.redF() + (on.redF() - off.redF()) * float(t), off.greenF() + (on.greenF() - off.greenF()) * float(t),
        off.blueF() + (on.blueF() - off.blueF()) * float(t), off.alphaF() + (on.alphaF() - off.alphaF()) * float(t));
    // Disabled scales the blended alpha to 45%.
    if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knobSize = track.height() - 2;
    // The knob keeps a 1-pixel margin inside the track: at 32 × 18 the track is 31 × 17 and the
    // knob 15, so x runs from 1.5 to 15.5.
    const qreal x = track.left() + 1 + (track.width() - knobSize - 2) * t;
    const QRectF knob(x, track.top() + 1, knobSize, knobSize);
    painter.setBrush(QColor(0, 0, 0, 40));
    // A faint shadow, the knob shifted half a pixel down, drawn before the knob itself.
    painter.drawEllipse(knob.translated(0, 0.5));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(245, 245, 245));
    painter.drawEllipse(knob);
    // The ring shows only once focus has moved by keyboard in this window, not after a click.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        QColor ring = MainStyle::accent(pal);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 2));
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
}
