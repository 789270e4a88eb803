#pragma once
#include "Core/Models/ClipboardItem.h"

class CardMimeData;

// What a dragged card hands to the drop: the item's content for other
// programs (text; HTML of a rich text; PNG and the file's URL of an image;
// the URL of a link; the file of a file item) and the item's id for the
// shelf's own pinboard targets.
namespace CardDragData {

// The item must be whole (not abridged): its text goes out as it is.
// Image files are looked up in `imagesDirectory`.
CardMimeData* make(const ClipboardItem& item, const QString& imagesDirectory);

} // namespace CardDragData
