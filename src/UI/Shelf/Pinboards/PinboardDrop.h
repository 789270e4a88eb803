#pragma once
#include <QMimeData>
#include <QStringList>
#include <QUuid>
#include <functional>

// What a card carries when it is dragged: its content under ordinary MIME
// types for other programs, and its item's id as a member. The id is never
// a format, so no other program can see it; a drop inside this process gets
// this very object (Qt hands local drops the drag's own data), and a drop
// from another program never has it.
class CardMimeData : public QMimeData {
    Q_OBJECT
  public:
    explicit CardMimeData(const QUuid& itemID) : m_itemID(itemID) {}
    const QUuid& itemID() const { return m_itemID; }

    // A PNG read from this file only when a target asks for "image/png".
    void setPngFile(const QString& path);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    QUuid m_itemID;
    QString m_pngFile;
};

// The pinboard tabs' and the add button's side of a card drop.
namespace PinboardDrop {

// The private item-id type, as the design names it; kept in memory only.
inline constexpr const char* itemIDType = "local.kestrova.itemid";

// The types a pinboard drop target reacts to: a card's content types.
const QStringList& acceptedTypes();
// True for data a pinboard drop target highlights for.
bool isAcceptable(const QMimeData* data);

// True when the data names an item, which `completion` then receives on a
// later turn of the event loop (never before this returns); false, and
// nothing called, for a drop without one (anything from another program).
bool resolveItemID(const QMimeData* data, QObject* context, std::function<void(const QUuid&)> completion);

} // namespace PinboardDrop
