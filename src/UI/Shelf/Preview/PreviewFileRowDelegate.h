#pragma once
#include <QStyledItemDelegate>

class CardFileIconCache;

// Paints one file of a file item's list: its icon, its name (shortened in
// the middle) and its folder (shortened at the start, so the end of the path
// stays), on a faint rounded plate.
class PreviewFileRowDelegate : public QStyledItemDelegate {
  public:
    static constexpr int iconSide = 32;
    static constexpr int rowSpacing = 10;

    // The cache must outlive the delegate.
    PreviewFileRowDelegate(CardFileIconCache& icons, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The last component of the path, and the folder that holds it.
    static QString fileName(const QString& path);
    static QString folder(const QString& path);

  private:
    CardFileIconCache& m_icons;
};
