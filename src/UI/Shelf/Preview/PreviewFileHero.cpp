/*
 * Shows a file item's paths as a pixel-scrolled list of painted rows that cannot be selected or
 * edited, centred and at most maxWidth wide. With no paths the list is never created, and
 * paintEvent writes "No files" instead. A null m_list is what tells the two cases apart in both
 * resizeEvent and paintEvent.
 */
#include "UI/Shelf/Preview/PreviewFileHero.h"

#include "UI/Common/Fonts.h"
#include "UI/Shelf/Preview/PreviewFileRowDelegate.h"
#include "UI/Shelf/Style/ShelfScrollBar.h"
#include "UI/Shelf/Style/Theme.h"

#include <QPainter>
#include <QStringListModel>

namespace {

constexpr int verticalPadding = 18;
constexpr int horizontalPadding = 22;

// The padding around the rows; the last row's gap stands for the first
// points of the bottom padding.
class FileList : public QListView {
  public:
    explicit FileList(QWidget* parent) : QListView(parent)
    {
        // The bottom margin is reduced by rowSpacing because each row already carries that gap
        // below its plate: 18 - 10 leaves 8.
        setViewportMargins(horizontalPadding, verticalPadding, horizontalPadding,
                           verticalPadding - PreviewFileRowDelegate::rowSpacing);
    }
};

} // namespace

PreviewFileHero::PreviewFileHero(const QStringList& paths, CardFileIconCache& icons, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewFiles"));
    if (paths.isEmpty()) {
        setAccessibleName(QStringLiteral("No files"));
        return;
    }
    m_list = new FileList(this);
    m_list->setObjectName(QStringLiteral("previewFileList"));
    // The model and the delegate are parented to the list and are destroyed with it.
    m_list->setModel(new QStringListModel(paths, m_list));
    m_list->setItemDelegate(new PreviewFileRowDelegate(icons, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No focus, no selection and no editing: the list only shows its rows and scrolls.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    ShelfScrollBar::install(m_list);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
}

void PreviewFileHero::resizeEvent(QResizeEvent*)
{
    if (!m_list) return;
    const int w = std::min(width(), maxWidth);
    // Centred within the hero: a 1000-wide hero places the 760-wide list at x = 120.
    m_list->setGeometry((width() - w) / 2, 0, w, height());
}

void PreviewFileHero::paintEvent(QPaintEvent*)
{
    if (m_list) return;
    QPainter painter(this);
    const int w = std::min(width(), maxWidth);
    // The text area follows the same centred column and is padded only at the leading and top
    // edges.
    const QRect area = QRect((width() - w) / 2, 0, w, height()).adjusted(horizontalPadding, verticalPadding, 0, 0);
    painter.setFont(Fonts::system(13, QFont::Normal, this));
    painter.setPen(Theme::secondaryText());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No files"));
}
