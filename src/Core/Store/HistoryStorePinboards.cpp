// Pinboards and pinboard copies. Creating, renaming and copying change the
// published lists before writing the database; deleting changes memory and
// then removes the rows as a deletion of items does, waiting for another
// program's lock, the image files last. A copy is independent of its source:
// its own id, its own position on the pinboard and its own image files.
#include "Core/Models/PinboardColor.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Core/Store/ImageStorage.h"
#include "Core/Store/ItemIds.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

Pinboard HistoryStore::createPinboard(const QString& name, const QString& colorName)
{
    const QString trimmed = name.trimmed();
    const PinboardColor color = PinboardColors::fromRawValue(colorName).value_or(PinboardColor::blue);
    double sortOrder = 1;
    if (!m_pinboards.isEmpty()) {
        const auto highest =
            std::max_element(m_pinboards.cbegin(), m_pinboards.cend(),
                             [](const Pinboard& a, const Pinboard& b) { return a.sortOrder < b.sortOrder; });
        sortOrder = highest->sortOrder + 1;
    }
    const Pinboard pinboard{m_newID(), trimmed.isEmpty() ? QStringLiteral("Pinboard") : trimmed,
                            PinboardColors::rawValue(color), sortOrder};

    emit objectWillChange();
    m_pinboards.append(pinboard);
    didChangePinboards();
    try {
        m_database.insert(pinboard);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("failed to insert pinboard: ") + error.message());
    }
    return pinboard;
}

void HistoryStore::renamePinboard(const QUuid& id, const QString& name, const QString& colorName)
{
    const auto found = std::find_if(m_pinboards.cbegin(), m_pinboards.cend(),
                                    [&](const Pinboard& pinboard) { return pinboard.id == id; });
    if (found == m_pinboards.cend()) return;
    Pinboard pinboard = *found;
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) pinboard.name = trimmed;
    if (PinboardColors::fromRawValue(colorName)) pinboard.colorName = colorName;

    // In place, even when nothing changed: a rename does not re-sort.
    emit objectWillChange();
    m_pinboards[found - m_pinboards.cbegin()] = pinboard;
    didChangePinboards();
    try {
        m_database.update(pinboard);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("failed to update pinboard: ") + error.message());
    }
}

void HistoryStore::deletePinboard(const QUuid& id)
{
    const auto isThisPinboard = [&](const Pinboard& pinboard) { return pinboard.id == id; };
    if (std::none_of(m_pinboards.cbegin(), m_pinboards.cend(), isThisPinboard)) return;

    QList<ClipboardItem> copies;
    for (const ClipboardItem& item : std::as_const(m_items)) {
        if (item.pinboardID == id) copies.append(item);
    }
    const QSet<QUuid> copyIDs = idSetOf(copies);
    forgetUnwritten(copyIDs);
    willChangeItems();
    m_items.removeIf([&](const ClipboardItem& item) { return copyIDs.contains(item.id); });
    m_pinboards.removeIf(isThisPinboard);
    didChangeItems();
    didChangePinboards();
    // Like a deletion of items: the rows wait for another program's lock,
    // and the files go only after them.
    deleteItemRows(copies, id);

    if (m_selectedTab == PanelTab::pinboard(id)) setSelectedTab(PanelTab::clipboard());
    if (m_selectedItemID && !containsItem(*m_selectedItemID)) selectFirstVisibleItem();
}

void HistoryStore::addItems(const QList<QUuid>& ids, const QUuid& pinboardID)
{
    if (ids.isEmpty()) return;
    if (std::none_of(m_pinboards.cbegin(), m_pinboards.cend(),
                     [&](const Pinboard& pinboard) { return pinboard.id == pinboardID; }))
        return;

    // One pass finds the base order and the sources (the first item with each id).
    std::optional<double> baseOrder;
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    QHash<QUuid, ClipboardItem> sources;
    for (const ClipboardItem& item : std::as_const(m_items)) {
        if (item.pinboardID == pinboardID) baseOrder = std::max(baseOrder.value_or(item.sortOrder), item.sortOrder);
        if (wanted.contains(item.id) && !sources.contains(item.id)) sources.insert(item.id, item);
    }

    QList<ClipboardItem> copies;
    QList<ClipboardItem> wholeCopies; // the same copies, as their rows are written
    for (const QUuid& id : ids) {
        const auto source = sources.constFind(id);
        if (source == sources.cend() || source->pinboardID == pinboardID) continue;
        // The copy's row gets the whole content; memory keeps the copy as
        // abridged as its source. A source whose content cannot be read is
        // not copied (completeItem logs it).
        const std::optional<ClipboardItem> whole = completeItem(*source);
        if (!whole) continue;
        ClipboardItem copy = *whole;
        copy.id = m_newID();
        copy.imageFileName = duplicateImageFile(source->imageFileName, *source, copy.id);
        if (source->thumbFileName == source->imageFileName)
            copy.thumbFileName = copy.imageFileName;
        else
            copy.thumbFileName = duplicateImageFile(source->thumbFileName, *source, copy.id);
        copy.pinboardID = pinboardID;
        copy.sortOrder = baseOrder.value_or(0) + double(copies.size() + 1);
        wholeCopies.append(copy);
        if (source->abridged) {
            copy.plainText = source->plainText;
            copy.rtfData = source->rtfData;
            copy.htmlString = source->htmlString;
            copy.abridged = true;
        }
        copies.append(copy);
    }
    if (copies.isEmpty()) return;

    // Each copy stands among the items by its content's date, before items of
    // the same date, a later copy before an earlier one: what inserting them
    // one by one at insertionIndex gives, in one merge instead of one shift of
    // the whole list per copy.
    QList<ClipboardItem> incoming(copies.crbegin(), copies.crend());
    std::stable_sort(incoming.begin(), incoming.end(),
                     [](const ClipboardItem& a, const ClipboardItem& b) { return a.createdAt > b.createdAt; });
    willChangeItems();
    QList<ClipboardItem> merged;
    merged.reserve(m_items.size() + incoming.size());
    auto next = incoming.begin();
    for (ClipboardItem& item : m_items) {
        for (; next != incoming.end() && next->createdAt >= item.createdAt; ++next)
            merged.append(std::move(*next));
        merged.append(std::move(item));
    }
    for (; next != incoming.end(); ++next)
        merged.append(std::move(*next));
    m_items = std::move(merged);
    didChangeItems();

    for (const ClipboardItem& copy : std::as_const(wholeCopies)) {
        try {
            m_database.insert(copy);
        } catch (const DatabaseError& error) {
            log(QStringLiteral("failed to insert pinboard copy: ") + error.message());
        }
    }
}

std::optional<QString> HistoryStore::duplicateImageFile(const std::optional<QString>& fileName,
                                                        const ClipboardItem& source, const QUuid& newID) const
{
    if (!fileName || fileName->isEmpty()) return std::nullopt;
    // A name that is not a plain file name is treated like a missing file.
    const std::optional<QString> sourcePath = ImageStorage::filePath(*fileName, m_imagesDirectory);
    if (!sourcePath || !QFileInfo::exists(*sourcePath)) return std::nullopt;

    const QString newIDText = UuidText::format(newID);
    QString firstCandidate;
    const qsizetype sourceIDAt = fileName->indexOf(UuidText::format(source.id), 0, Qt::CaseInsensitive);
    if (sourceIDAt >= 0)
        firstCandidate = QString(*fileName).replace(sourceIDAt, newIDText.size(), newIDText);
    else
        firstCandidate = newIDText + u'-' + *fileName;

    for (int k = 0; k <= 32; ++k) {
        const QString candidate = k == 0 ? firstCandidate : newIDText + u'-' + QString::number(k) + u'-' + *fileName;
        const std::optional<QString> targetPath = ImageStorage::filePath(candidate, m_imagesDirectory);
        if (!targetPath || QFileInfo::exists(*targetPath)) continue;
        QFile file(*sourcePath);
        if (file.copy(*targetPath)) return candidate;
        log(QStringLiteral("failed to duplicate image file ") + *fileName + QStringLiteral(": ") + file.errorString());
        return std::nullopt;
    }
    return std::nullopt; // every name is taken
}
