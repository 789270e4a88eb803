/*
 * Draws each row of the ignored-applications list: the style's item background first, then the
 * decoration icon centred vertically at the left, then a two-line block beside it with the display
 * name in the body font above the id from ApplicationIdRole in the caption font. sizeHint and
 * paint read the same MainStyle fonts and padding constants, so the height it reserves is the
 * height paint lays its block into.
 */
#include "UI/MainWindow/Settings/ExcludedAppDelegate.h"

#include "UI/MainWindow/Brand/MainStyle.h"
#include "UI/MainWindow/Settings/ExcludedAppsModel.h"

#include <QApplication>
#include <QPainter>

namespace {
// Shared by sizeHint and paint: the icon box, the gap between icon and text, and the insets of
// each row.
constexpr int iconSize = 18;
constexpr int spacing = 8;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 1;
} // namespace

QSize ExcludedAppDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Both text lines stacked; if the body line is 17 px and the caption 14 px, this is 31, above
    // the 18 px icon, so the row is 31 + 2 + 4 = 37 px tall.
    const int lines = QFontMetrics(MainStyle::body()).height() + QFontMetrics(MainStyle::caption()).height();
    return {option.rect.width(), std::max(iconSize, lines) + 2 * verticalPadding + 4};
}

void ExcludedAppDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    // The copy takes its state and background from the model and option; text and icon are cleared
    // so the style paints only the panel, and both are drawn by hand below.
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    // Without a widget in the option, the application's style paints the panel.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // Centred on the area: with a centre at y 20 the icon spans 11 to 29.
    const QRect iconRect(area.left(), area.center().y() - iconSize / 2, iconSize, iconSize);
    icon.paint(painter, iconRect);

    const QRect textArea = area.adjusted(iconSize + spacing, 0, 0, 0);
    const QFontMetrics nameMetrics(MainStyle::body());
    const QFontMetrics idMetrics(MainStyle::caption());
    // Centres the name-and-id block; centre 20 with heights 17 and 14 gives a top of 20 - 15 = 5,
    // and the id starts at 22.
    const int top = area.center().y() - (nameMetrics.height() + idMetrics.height()) / 2;
    // Font and pen changes stay inside save and restore, so the painter returns to the view as it
    // came.
    painter->save();
    painter->setFont(MainStyle::body());
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : MainStyle::primary(pal));
    const QString name =
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textArea.width());
    painter->drawText(QRect(textArea.left(), top, textArea.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->setFont(MainStyle::caption());
    QColor idColor = selected ? pal.color(QPalette::HighlightedText) : MainStyle::secondary(pal);
    // Keeps the id at 80% opacity under the name while both use the highlighted text colour.
    if (selected) idColor.setAlphaF(0.8f);
    painter->setPen(idColor);
    // Middle elision keeps both ends of a long id readable.
    const QString id = idMetrics.elidedText(index.data(ExcludedAppsModel::ApplicationIdRole).toString(),
                                            Qt::ElideMiddle, textArea.width());
    painter->drawText(QRect(textArea.left(), top + nameMetrics.height(), textArea.width(), idMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, id);
    painter->restore();
}
