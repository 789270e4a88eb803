#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Models/Pinboard.h"
#include "Core/Models/PixelSize.h"

#include <QJsonObject>
#include <optional>

// Keyed-record form of the value types: the keys are the field names, an
// absent optional field is left out, bytes are base64, ids are UUID text.
// The database does not use it; it has its own row form.
namespace ModelCoding {
QJsonObject encode(const PixelSize& size);
QJsonObject encode(const Pinboard& pinboard);
QJsonObject encode(const ClipboardItem& item);

// Nothing when a required key is missing or a value has the wrong type.
std::optional<PixelSize> decodePixelSize(const QJsonObject& object);
std::optional<Pinboard> decodePinboard(const QJsonObject& object);
std::optional<ClipboardItem> decodeClipboardItem(const QJsonObject& object);
} // namespace ModelCoding
