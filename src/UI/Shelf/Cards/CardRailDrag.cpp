/*
 * Starts a drag of one card from the rail. It finds the card's row by id, fetches the complete
 * item when the shown one is abridged, and packs it as mime data with the store's images
 * directory. A grab of the card at 85% opacity serves as the drag picture.
 */
#include "Core/Store/HistoryStore.h"
#include "UI/Shelf/Cards/CardDragData.h"
#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Cards/CardRailModel.h"
#include "UI/Shelf/Cards/CardTransitions.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"

#include <QDrag>
#include <QPainter>

void CardRail::startCardDrag(const QUuid& id)
{
    const int row = m_model->rowOf(id);
    const ClipboardItem* shown = itemAt(row);
    // rowOf gives -1 for an id the model no longer shows, and itemAt gives null for that row, so
    // nothing is dragged.
    if (!shown) return;
    // Other programs get the whole text, not the start kept in memory.
    const std::optional<ClipboardItem> item = shown->abridged ? m_store.completeItem(*shown) : *shown;
    if (!item) return;

    auto* drag = new QDrag(this);
    drag->setMimeData(CardDragData::make(*item, m_store.imagesDirectory()));
    const QRect card = cardRect(visualRect(m_model->index(row))).toAlignedRect();
    QPixmap picture = viewport()->grab(card);
    if (!picture.isNull()) {
        QPixmap faded(picture.size());
        faded.setDevicePixelRatio(picture.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.85);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        drag->setPixmap(faded);
        // The hot spot is the cursor's offset inside the card, so the picture stays where the
        // pointer took hold of it.
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - card.topLeft());
    }
    // A copy only: the card stays on the shelf whatever the target does.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // exec runs the drag to its end before this line; clearing the hover keeps any card from
    // keeping its hovered look after the drop.
    m_hover->setCurrent(std::nullopt);
}
