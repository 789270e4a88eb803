// The shelf is dark whatever the desktop's colours: its menus and alerts
// are windows of their own, which its palette does not reach by itself.
#include "UI/Shelf/Style/ShelfPalette.h"

#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Header/PanelTabStrip.h"
#include "UI/Shelf/Header/ShelfHeader.h"
#include "UI/Shelf/Pinboards/PanelPinboards.h"
#include "ui/ShelfFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class ShelfPaletteTest : public ShelfFixture {
  protected:
    // Light text on a dark surface, buttons included.
    static void expectDark(const QWidget* window, const char* what)
    {
        ASSERT_TRUE(window) << what;
        const QPalette& colors = window->palette();
        EXPECT_LT(colors.color(QPalette::Window).lightness(), 80) << what;
        EXPECT_GT(colors.color(QPalette::WindowText).lightness(), 200) << what;
        EXPECT_LT(colors.color(QPalette::Button).lightness(), 100) << what;
        EXPECT_GT(colors.color(QPalette::ButtonText).lightness(), 200) << what;
        // What its children are drawn with, as a button of an alert is.
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_LT(button->palette().color(QPalette::Button).lightness(), 100) << what;
    }

    // Runs a context menu event and returns the menu's palette while it is open.
    static QPalette paletteOfMenuOpenedBy(QWidget* receiver, QPoint at)
    {
        QPalette seen;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                seen = menu->palette();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, receiver->mapToGlobal(at));
        QApplication::sendEvent(receiver, &event);
        settle();
        EXPECT_TRUE(opened);
        return seen;
    }
};

TEST_F(ShelfPaletteTest, MenusAndAlertsOfTheShelfAreDarkOnALightDesktop)
{
    // The desktop's colours, as the shelf finds them: light.
    ASSERT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
    showShelf(textItems(2));
    const Pinboard pinboard = store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    settle();

    expectDark(root().header()->overflowMenu(), "overflow menu");

    PanelTabStrip& tabs = *root().header()->tabStrip();
    tabs.doItemsLayout();
    QWidget probe;
    probe.setPalette(paletteOfMenuOpenedBy(tabs.viewport(), tabs.pillRect(1).center()));
    expectDark(&probe, "pinboard tab menu");

    CardRail& cards = rail();
    cards.doItemsLayout();
    probe.setPalette(paletteOfMenuOpenedBy(cards.viewport(), cards.visualRect(cards.model()->index(0, 0)).center()));
    expectDark(&probe, "card menu");

    root().pinboards().requestClearHistory();
    expectDark(root().pinboards().clearHistoryAlert(), "clear-history alert");
    root().pinboards().clearHistoryAlert()->close();
    root().pinboards().requestDeletion(pinboard);
    expectDark(root().pinboards().deletePinboardAlert(), "delete-pinboard alert");
}

} // namespace
