/*
 * Shows the stored global shortcut as a rounded button and drives the ShortcutCaptureSession it
 * owns. A click starts or stops recording. The session's isRecordingChanged and the settings'
 * hotkey signals both lead to refresh, which resets the label, tooltip, accessible text and size.
 * Two eased animations, recording and hover, run between 0 and 1 and repaint on each step, and
 * paintEvent blends fill and border by their values.
 */
#include "UI/MainWindow/Settings/ShortcutRecorder.h"

#include "Core/Settings/AppSettings.h"
#include "UI/Common/ContinuousCorners.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/Common/TimingCurves.h"
#include "UI/MainWindow/Brand/MainStyle.h"
#include "UI/MainWindow/Settings/ShortcutCaptureSession.h"

#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kMinimumWidth = 132;
constexpr int kMinimumHeight = 22;
constexpr int horizontalPadding = 8;
constexpr qreal cornerRadius = 6;

QVariantAnimation* makeAnimation(QObject* parent, int durationMs, QWidget* target)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(durationMs);
    animation->setEasingCurve(TimingCurves::easeInOut());
    animation->setStartValue(0.0);
    // Start and end are both 0, so an animation that has not yet run reads as progress 0.
    animation->setEndValue(0.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, target, qOverload<>(&QWidget::update));
    return animation;
}

void animateTo(QVariantAnimation* animation, qreal target)
{
    const QVariant current = animation->currentValue();
    animation->stop();
    // Starting from the current value lets a reversal carry on from where it is. Leaving at hover
    // 0.4 runs from 0.4 to 0 instead of jumping.
    animation->setStartValue(current.isValid() ? current.toReal() : 0.0);
    animation->setEndValue(target);
    animation->start();
}

qreal progress(const QVariantAnimation* animation)
{
    const QVariant value = animation->currentValue();
    return value.isValid() ? value.toReal() : 0.0;
}

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    // Straight per-channel interpolation in float RGBA: t = 0 gives from, t = 1 gives to, and t =
    // 0.25 lands a quarter of the way.
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}
} // namespace

ShortcutRecorderView::ShortcutRecorderView(AppSettings& settings, QWidget* parent)
    : QAbstractButton(parent), m_settings(settings), m_session(new ShortcutCaptureSession(settings, this)),
      m_recordingAnimation(makeAnimation(this, 150, this)), m_hoverAnimation(makeAnimation(this, 120, this))
{
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_session->setControl(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_session->isRecording())
            m_session->stop();
        else
            m_session->start();
    });
    connect(m_session, &ShortcutCaptureSession::isRecordingChanged, this, [this](bool recording) {
        animateTo(m_recordingAnimation, recording ? 1.0 : 0.0);
        refresh();
    });
    // The settings announce before they store: read them on the next turn.
    const auto refreshLater = [this] {
        QMetaObject::invokeMethod(this, &ShortcutRecorderView::refresh, Qt::QueuedConnection);
    };
    connect(&settings, &AppSettings::hotkeyKeyCodeChanged, this, refreshLater);
    connect(&settings, &AppSettings::hotkeyModifiersChanged, this, refreshLater);
    refresh();
}

ShortcutRecorderView::~ShortcutRecorderView() = default;

QString ShortcutRecorderView::labelText() const
{
    if (m_session->isRecording()) return QStringLiteral("Type shortcut\u2026");
    const QString shortcut = ShortcutDisplay::string(m_settings.hotkeyKeyCode(), m_settings.hotkeyModifiers());
    return shortcut.isEmpty() ? QStringLiteral("Click to record") : shortcut;
}

void ShortcutRecorderView::refresh()
{
    const bool recording = m_session->isRecording();
    setText(labelText());
    setToolTip(recording ? QStringLiteral("Press the key combination you want, or Escape to cancel")
                         : QStringLiteral("Click to record a new shortcut"));
    setAccessibleName(QStringLiteral("Open Kestrova"));
    // The description carries the label, so screen readers hear the shortcut or the recording
    // prompt while the name stays fixed.
    setAccessibleDescription(text());
    updateGeometry();
    update();
}

QFont ShortcutRecorderView::labelFont() const
{
    return MainStyle::font(12, m_session->isRecording() ? QFont::Normal : QFont::Medium);
}

QSize ShortcutRecorderView::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int width = metrics.horizontalAdvance(text()) + 2 * horizontalPadding;
    // Adds 8 px of padding on each side, with a floor of 132 × 22. A 150 px label gives a width of
    // 166, while a 40 px label stays at 132.
    return {std::max(kMinimumWidth, width), std::max(kMinimumHeight, metrics.height() + 4)};
}

void ShortcutRecorderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const qreal recording = progress(m_recordingAnimation);
    const qreal hover = progress(m_hoverAnimation);

    QColor recordingFill = MainStyle::accent(pal);
    recordingFill.setAlphaF(0.12f);
    const QColor idleFill = mix(pal.color(QPalette::Base), pal.color(QPalette::Button), hover);
    const QRectF bounds = QRectF(rect());

    // The fill moves from Base toward Button as hover rises, then toward the accent at 12% alpha
    // as recording rises. At recording 1, hover no longer shows.
    painter.fillPath(ContinuousCorners::roundedRect(bounds, cornerRadius), mix(idleFill, recordingFill, recording));

    // Stroked inside the edge: 1 px separator at rest, 2 px accent recording.
    const qreal lineWidth = 1 + recording;
    // Halfway through the recording animation the line is 1.5 px wide. It is inset 0.75 px on each
    // side and its corner radius is cut by 0.75, so the stroke stays within the bounds and follows
    // the fill's curve.
    const QRectF inner = bounds.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.strokePath(ContinuousCorners::roundedRect(inner, cornerRadius - lineWidth / 2),
                       QPen(mix(MainStyle::separator(pal), MainStyle::accent(pal), recording), lineWidth));

    const bool isRecording = m_session->isRecording();
    painter.setFont(labelFont());
    // Text colour and weight follow the session's state at once rather than the animation.
    painter.setPen(isRecording ? MainStyle::secondary(pal) : MainStyle::primary(pal));
    const QRectF textRect = bounds.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void ShortcutRecorderView::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void ShortcutRecorderView::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void ShortcutRecorderView::setHovering(bool hovering)
{
    m_isHovering = hovering;
    // While this is set, the session's filter lets a press on the control through to the click
    // handler instead of cancelling the recording.
    m_session->setPointerOverControl(hovering);
    animateTo(m_hoverAnimation, hovering ? 1.0 : 0.0);
}

void ShortcutRecorderView::hideEvent(QHideEvent* event)
{
    // Recording ends when the control is hidden. stop emits nothing when no recording is running.
    m_session->stop();
    QAbstractButton::hideEvent(event);
}

bool ShortcutRecorderView::hitButton(const QPoint& pos) const
{
    // Only presses inside the rounded shape count, so the corners outside the curve do not click.
    return ContinuousCorners::roundedRect(QRectF(rect()), cornerRadius).contains(pos);
}
