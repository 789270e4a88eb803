#include "UI/Shelf/Style/ShelfPalette.h"

#include "UI/Shelf/Style/Theme.h"

#include <QWidget>

namespace ShelfPalette {

namespace {

// X11 has no blurred material: a dark translucent fill stands in for it,
// under the panel's own tint.
const QColor materialFill(40, 40, 44, 153);

} // namespace

QColor materialStandIn()
{
    return materialFill;
}

QColor opaqueChrome()
{
    // The tint laid over the material, as with a compositor, would read
    // lighter where nothing blends it with what lies behind.
    QColor colour = Theme::panelBackground();
    colour.setAlphaF(1);
    return colour;
}

QColor menuDivider()
{
    return Theme::white(0.1);
}

QPalette panel(QPalette palette)
{
    palette.setColor(QPalette::Window, opaqueChrome());
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::WindowText, Theme::primaryText());
    palette.setColor(QPalette::Text, Theme::primaryText());
    palette.setColor(QPalette::ButtonText, Theme::primaryText());
    palette.setColor(QPalette::PlaceholderText, Theme::secondaryText());
    palette.setColor(QPalette::Highlight, Theme::selection());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(40, 40, 44));
    palette.setColor(QPalette::ToolTipText, Theme::primaryText());
    return palette;
}

QPalette popup()
{
    // A surface of white level 0.16, the pinboard editor's.
    const QColor window(41, 41, 41);
    const QColor button(70, 70, 72);
    const QColor text = Theme::primaryText();
    QPalette palette(text, button, button.lighter(130), QColor(20, 20, 20), QColor(55, 55, 57), text, Qt::white,
                     QColor(30, 30, 30), window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::AlternateBase, QColor(36, 36, 36));
    palette.setColor(QPalette::Midlight, QColor(60, 60, 62));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Theme::secondaryText());
    palette.setColor(QPalette::Highlight, Theme::selection());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, Theme::selection());
    palette.setColor(QPalette::ToolTipBase, QColor(40, 40, 44));
    palette.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Theme::white(0.3));
    return palette;
}

void adopt(QWidget* popupWindow)
{
    QPalette colors = popup();
    colors.setResolveMask(~QPalette::ResolveMask(0));
    popupWindow->setPalette(colors);
}

} // namespace ShelfPalette
