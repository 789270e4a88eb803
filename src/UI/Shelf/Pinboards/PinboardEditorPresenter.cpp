/*
 * Puts the editor content in a fresh frameless tool window under its anchor and takes it down
 * again. present finds the anchor through the injected locator, falls back to the add button,
 * sizes the panel and positions it with placement, then shows and activates it. The panel's
 * resignedKey signal, a later present or the caller ends in dismiss, which hides the panel and
 * deletes it later.
 */
#include "UI/Shelf/Pinboards/PinboardEditorPresenter.h"

#include "UI/Common/ContinuousCorners.h"
#include "UI/Shelf/Pinboards/PinboardEditorView.h"
#include "UI/Shelf/Style/ShelfToolTips.h"

#include <QEvent>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>

const QString PinboardEditorPanel::title = QStringLiteral("Kestrova Pinboard Editor");

PinboardEditorPanel::PinboardEditorPanel(QWidget* parent, bool compositing)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_compositing(compositing)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_TranslucentBackground);
    ShelfToolTips::markShelfWindow(this);
}

void PinboardEditorPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Only a panel that had the keyboard can lose it.
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive)
        emit resignedKey();
}

void PinboardEditorPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a compositing manager the corners would be black: cut them.
    if (!m_compositing)
        setMask(QRegion(ContinuousCorners::roundedRect(QRectF(rect()), PinboardEditorView::cornerRadius)
                            .toFillPolygon()
                            .toPolygon()));
}

PinboardEditorPresenter::PinboardEditorPresenter(QObject* parent) : QObject(parent) {}

PinboardEditorPresenter::~PinboardEditorPresenter()
{
    // The QPointer is null once the panel is destroyed; a panel still alive goes with the
    // presenter.
    if (m_panel) delete m_panel.data();
}

QPoint PinboardEditorPresenter::placement(const QRect& anchor, const QSize& size, const QRect& parentFrame)
{
    const QRect limits = parentFrame.adjusted(sideInset, verticalInset, -sideInset, -verticalInset);
    const QRectF exact(anchor);
    double x = exact.center().x() - size.width() / 2.0;
    x = std::max(x, double(limits.left()));
    // The right-hand clamp comes last, so content wider than the limits ends up left of the inset.
    // Example: frame (0,0,300,400) gives limits 8 wide of each side (x 8, width 284); an anchor at
    // x 260, width 40, centres at 280, so 200-wide content would start at 180 and is clamped to 8
    // + 284 − 200 = 92.
    x = std::min(x, double(limits.left() + limits.width() - size.width()));
    // The top edge 6 points below the anchor; only the bottom is kept inside.
    double y = anchor.top() + anchor.height() + gap;
    y = std::min(y, double(limits.top() + limits.height() - size.height()));
    return {qRound(x), qRound(y)};
}

bool PinboardEditorPresenter::present(const PinboardEditorAnchor& anchor, QWidget* content)
{
    // Any panel still shown goes first, keeping one at a time.
    dismiss(false);
    std::optional<AnchorPlace> place;
    if (m_locate) {
        place = m_locate(anchor);
        // A tab scrolled away or removed yields no place or no window; the add button is tried
        // instead.
        if (!place || !place->window) place = m_locate(PinboardEditorAnchor::newPinboardButton());
    }
    if (!place || !place->window || !place->window->isVisible()) {
        delete content;
        return false;
    }
    QWidget* parent = place->window;

    auto* panel = new PinboardEditorPanel(parent, m_compositing);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Never smaller than the minimum hint, and fixed so the panel cannot be resized.
    const QSize size = content->sizeHint().expandedTo(content->minimumSizeHint());
    panel->setFixedSize(size);
    panel->move(placement(place->rect, size, parent->frameGeometry()));

    connect(panel, &PinboardEditorPanel::resignedKey, this, [this, panel] {
        // Ignores a panel already replaced by a newer presentation, so its late deactivation
        // cannot close the new one.
        if (m_panel == panel) dismiss(false);
    });
    m_panel = panel;
    m_parentWindow = parent;
    panel->show();
    panel->raise();
    panel->activateWindow();
    return true;
}

void PinboardEditorPresenter::dismiss(bool restoreKey)
{
    if (!m_panel) return;
    // Cleared first: the deactivation that hiding causes finds nothing to do.
    PinboardEditorPanel* panel = m_panel;
    m_panel = nullptr;
    QPointer<QWidget> parent = m_parentWindow;
    m_parentWindow = nullptr;
    panel->hide();
    // Deferred, since dismiss can run from inside this panel's own resignedKey signal.
    panel->deleteLater();
    // The keyboard goes back only to a parent that still exists and is shown.
    if (restoreKey && parent && parent->isVisible()) {
        parent->raise();
        parent->activateWindow();
    }
}
