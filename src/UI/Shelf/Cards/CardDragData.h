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

// The most characters (grapheme clusters) of a text a suggested name keeps.
inline constexpr qsizetype suggestedNameCharacters = 40;

// The file name suggested for the dragged content, by kind: the image's file
// name, the link's host, the file's name, the colour's hex text, the start of
// a text; a word for the kind when the item has none of these. It follows
// the kind even where the content fell back to text.
QString suggestedDragName(const ClipboardItem& item);

} // namespace CardDragData
