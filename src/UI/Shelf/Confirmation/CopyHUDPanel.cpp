#include "UI/Shelf/Confirmation/CopyHUDPanel.h"

#include "UI/Shelf/Confirmation/CopyHUDView.h"

#include <QPainterPath>
#include <QRegion>
#include <QWindow>

CopyHUDPanel::CopyHUDPanel(QWidget* parent)
    : FramelessPanel(QStringLiteral("CopyHUDPanel"), QStringLiteral("Kestrova Confirmation"), initialSize,
                     Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput,
                     parent)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void CopyHUDPanel::setContentView(QWidget* view)
{
    if (m_contentView) m_contentView->deleteLater();
    m_contentView = view;
    if (!view) return;
    view->setParent(this);
    view->move(0, 0);
    view->show();
}

void CopyHUDPanel::setIgnoresMouseEvents(bool ignores)
{
    m_ignoresMouseEvents = ignores;
    // Changed on the native window: setting a widget's flag would re-create it.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, ignores);
    else
        setWindowFlag(Qt::WindowTransparentForInput, ignores);
}

void CopyHUDPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a compositor the window cannot be clear outside the card: the
    // corners are cut off.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CopyHUDView::cornerRadius, CopyHUDView::cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
