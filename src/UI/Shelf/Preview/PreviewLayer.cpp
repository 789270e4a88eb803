/*
 * Darkened backdrop that holds the preview overlay and a close button, and fades and scales them
 * in and out. present creates the overlay on first use, hands it the item and, only when not
 * already presented, animates toward 1. dismiss animates toward 0. finished hides the layer and
 * deletes the overlay unless a present arrived in the meantime. One animation drives the layer's
 * opacity effect and the overlay's scale effect through setProgress. Clicks and wheel events on
 * the backdrop are consumed.
 */
#include "UI/Shelf/Preview/PreviewLayer.h"

#include "UI/Common/SymbolButton.h"
#include "UI/Common/Symbols.h"
#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Preview/ScaleEffect.h"
#include "UI/Shelf/Style/Theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr double closeSymbolSize = 17;
constexpr int closePadding = 12;

} // namespace

PreviewLayer::PreviewLayer(PanelController& controller, PreviewOverlay::Services services, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_services(std::move(services))
{
    setObjectName(QStringLiteral("previewLayer"));
    // The button's box is the symbol's width rounded up, plus padding on both sides.
    const int box = int(std::ceil(Symbols::boxSize(QStringLiteral("xmark.circle.fill"), closeSymbolSize).width())) +
                    2 * closePadding;
    m_close = new SymbolButton(QStringLiteral("xmark.circle.fill"), closeSymbolSize, QFont::Normal, Theme::white(0.7),
                               box, this);
    m_close->setObjectName(QStringLiteral("closePreview"));
    m_close->setToolTip(QStringLiteral("Close preview (Space)"));
    m_close->setAccessibleName(QStringLiteral("Close preview"));
    // Closing is asked of the controller, the same as a click on the backdrop.
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_controller.setPreviewShown(false); });

    m_fade = new QGraphicsOpacityEffect(this);
    // Kept off until a transition runs, so a fully shown layer paints without the effect.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    m_transition = new QVariantAnimation(this);
    m_transition->setDuration(transitionMs);
    m_transition->setEasingCurve(TimingCurves::easeOut());
    connect(m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(m_transition, &QVariantAnimation::finished, this, &PreviewLayer::finished);
    hide();
}

void PreviewLayer::present(const ClipboardItem& item)
{
    if (!m_overlay) {
        m_overlay = new PreviewOverlay(m_services, this);
        m_overlay->setGraphicsEffect(new ScaleEffect(entranceScale, m_overlay));
        layOut();
        // Keeps the close button above the overlay created just before.
        m_close->raise();
    }
    // Every present updates the item, even while the layer is already shown; only the first one
    // starts the animation.
    m_overlay->setItem(item);
    if (m_presented) return;
    m_presented = true;
    raise();
    show();
    m_overlay->show();
    animate(1);
}

void PreviewLayer::dismiss()
{
    if (!m_presented) return;
    m_presented = false;
    // The text the user clicked into goes away: the shelf's keys stay with
    // the shelf instead of passing to whatever would take the focus next.
    if (isAncestorOf(QApplication::focusWidget())) parentWidget()->setFocus(Qt::OtherFocusReason);
    animate(0);
}

void PreviewLayer::animate(double to)
{
    // Reversing mid-flight starts from the current value, so turning back does not jump. Otherwise
    // the animation starts from the opposite end, for example 0 when heading to 1.
    const double from =
        m_transition->state() == QAbstractAnimation::Running ? m_transition->currentValue().toDouble() : 1 - to;
    m_transition->stop();
    m_transition->setStartValue(from);
    m_transition->setEndValue(to);
    // Applies the start value at once, before the animation's first tick.
    setProgress(from);
    m_transition->start();
}

void PreviewLayer::setProgress(double progress)
{
    // Both effects are active only while progress is below 1.
    m_fade->setEnabled(progress < 1);
    m_fade->setOpacity(progress);
    if (m_overlay) {
        // The overlay's graphics effect is the ScaleEffect installed in present.
        auto* scale = static_cast<ScaleEffect*>(m_overlay->graphicsEffect());
        scale->setEnabled(progress < 1);
        scale->setProgress(progress);
    }
}

void PreviewLayer::finished()
{
    // A present during the fade-out leaves the layer and overlay in place.
    if (m_presented) return;
    // Gone: the next opening starts with an empty preview.
    hide();
    delete m_overlay;
}

void PreviewLayer::layOut()
{
    // The overlay is inset by overlayPadding; the close button is pinned to the top-right corner.
    if (m_overlay) m_overlay->setGeometry(rect().marginsRemoved(overlayPadding));
    m_close->move(width() - m_close->width(), 0);
}

void PreviewLayer::resizeEvent(QResizeEvent*)
{
    layOut();
}

void PreviewLayer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::black(0.5));
}

void PreviewLayer::mousePressEvent(QMouseEvent* event)
{
    // The backdrop takes every click: nothing behind it is reached.
    event->accept();
    // Only a left press arms the backdrop close.
    m_backdropPressed = event->button() == Qt::LeftButton;
}

void PreviewLayer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Closes only when the armed press is also released inside the layer; the exchange clears the
    // flag in either case.
    if (std::exchange(m_backdropPressed, false) && rect().contains(event->position().toPoint()))
        m_controller.setPreviewShown(false);
}

void PreviewLayer::wheelEvent(QWheelEvent* event)
{
    // The rail behind does not scroll.
    event->accept();
}
