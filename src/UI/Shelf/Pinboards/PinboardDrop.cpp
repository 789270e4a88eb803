/*
 * Serves a dragged card's data and decides what a pinboard drop target does with it. CardMimeData
 * adds a PNG format backed by a file path, read only on request; acceptedTypes and isAcceptable
 * decide the highlight, and resolveItemID hands a card's item id to a callback on a later turn.
 */
#include "UI/Shelf/Pinboards/PinboardDrop.h"

#include <QFile>
#include <QTimer>

namespace {

const QString pngType = QStringLiteral("image/png");

} // namespace

void CardMimeData::setPngFile(const QString& path)
{
    m_pngFile = path;
}

QStringList CardMimeData::formats() const
{
    QStringList result = QMimeData::formats();
    // Prepended so the PNG comes first, and skipped when the base data already lists it, so it
    // never appears twice.
    if (!m_pngFile.isEmpty() && !result.contains(pngType)) result.prepend(pngType);
    return result;
}

bool CardMimeData::hasFormat(const QString& mimeType) const
{
    return (mimeType == pngType && !m_pngFile.isEmpty()) || QMimeData::hasFormat(mimeType);
}

QVariant CardMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType == pngType && !m_pngFile.isEmpty()) {
        QFile file(m_pngFile);
        // The file is read anew on every request; one that cannot be opened yields an empty
        // QVariant.
        if (file.open(QIODevice::ReadOnly)) return file.readAll();
        return {};
    }
    return QMimeData::retrieveData(mimeType, type);
}

namespace PinboardDrop {

const QStringList& acceptedTypes()
{
    static const QStringList types{QString::fromLatin1(itemIDType), QStringLiteral("text/plain;charset=utf-8"),
                                   QStringLiteral("text/plain"), QStringLiteral("text/uri-list"), pngType};
    return types;
}

bool isAcceptable(const QMimeData* data)
{
    if (!data) return false;
    // A card counts even when it carries no format at all.
    if (qobject_cast<const CardMimeData*>(data)) return true;
    for (const QString& type : acceptedTypes())
        if (data->hasFormat(type)) return true;
    return false;
}

bool resolveItemID(const QMimeData* data, QObject* context, std::function<void(const QUuid&)> completion)
{
    const auto* card = qobject_cast<const CardMimeData*>(data);
    if (!card || card->itemID().isNull()) return false;
    // The id is captured by value, so the drag data may be gone by then; if `context` is destroyed
    // first, the call is dropped and completion never runs.
    QTimer::singleShot(0, context, [completion = std::move(completion), id = card->itemID()] { completion(id); });
    return true;
}

} // namespace PinboardDrop
