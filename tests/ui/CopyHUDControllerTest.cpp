// The confirmation card: its timers, the hover pause, the link, and the view.
#include "UI/Shelf/Confirmation/CopyHUDController.h"
#include "Core/Models/ItemKind.h"
#include "Platform/Fake/FakeAnnouncer.h"
#include "UI/Shelf/Confirmation/CopyHUDPanel.h"
#include "UI/Shelf/Confirmation/CopyHUDView.h"
#include "UI/Shelf/Confirmation/DirectPasteLinkButton.h"
#include "UI/Shelf/Panel/ShelfGeometry.h"

#include <QAccessible>
#include <QImage>
#include <QParallelAnimationGroup>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Unlike the other test file's helper, this one sets no counts; these tests only need a text item
// with a fresh id.
ClipboardItem textItem()
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = QStringLiteral("hello");
    return item;
}

// The visible area the card is placed in. The tests expect the card's bottom edge at 875 - 22 =
// 853.
const QRect visible(0, 0, 1440, 875);

// The fixture feeds the controller a counting help callback and its environment: the fake
// announcer, a default second field, a pointer source and a reduce-motion flag. Tests move the
// pointer by assigning to pointer and then calling pollPointer.
class CopyHUDControllerTest : public ::testing::Test {
  protected:
    FakeAnnouncer announcer;
    QPoint pointer{5, 5};
    bool reduceMotion = false;
    int helpOpened = 0;
    // Declared after the fields its lambdas and environment refer to, so those members are
    // constructed before the controller.
    CopyHUDController hud{[this] { ++helpOpened; },
                          {announcer, {}, [this] { return pointer; }, [this] { return reduceMotion; }}};

    // Jumps the animation to the end of the fade-in instead of waiting, so geometry checks do not
    // depend on timing.
    void settle() { hud.animation()->setCurrentTime(CopyHUDController::fadeInMs); }
    // A card that is still visible but fading out does not count as shown.
    bool shown() const { return hud.panel() && hud.panel()->isVisible() && !hud.isDismissing(); }
    QRect frame() const { return hud.panel()->geometry(); }
};

TEST_F(CopyHUDControllerTest, CardRisesIntoPlaceAndStaysLongerWithTheLink)
{
    const CopyConfirmation granted = CopyConfirmation::copied(textItem(), AccessibilityStatus::granted());
    hud.show(granted, visible);
    ASSERT_TRUE(shown());
    const QSize size = hud.view()->sizeHint();
    const QRect target = ShelfGeometry::hudFrame(size, visible);
    // QRect::bottom is inclusive (top + height - 1), so bottom() + 1 is the card's lower edge.
    EXPECT_EQ(target.bottom() + 1, 875 - 22);
    EXPECT_EQ(frame().topLeft(), target.topLeft() + QPoint(0, CopyHUDController::riseDistance)) << "starts lower";
    settle();
    EXPECT_EQ(frame(), target);
    EXPECT_EQ(hud.dismissTimer().interval(), CopyHUDController::stayMs);
    EXPECT_TRUE(hud.lifetimeTimer().isActive());
    // The settled card lets clicks pass through to the window beneath.
    EXPECT_TRUE(hud.panel()->ignoresMouseEvents());
    EXPECT_EQ(announcer.announcements, QStringList{QStringLiteral("Copied. Press Control V to paste.")});

    // A second confirmation replaces the first in place; its timers start again.
    const CopyConfirmation notGranted = CopyConfirmation::copied(textItem(), AccessibilityStatus::notGranted());
    hud.show(notGranted, visible);
    EXPECT_EQ(hud.view()->confirmation(), notGranted);
    // With a link, the card stays for stayWithLinkMs instead of stayMs.
    EXPECT_EQ(hud.dismissTimer().interval(), CopyHUDController::stayWithLinkMs);
    settle();
    EXPECT_EQ(frame().bottom() + 1, 875 - 22);
}

TEST_F(CopyHUDControllerTest, HoveringHoldsTheCardLeavingDismissesItSoonAndClicksPassExceptOnTheLink)
{
    // Not granted gives the card a link, which the hover test needs.
    hud.show(CopyConfirmation::copied(textItem(), AccessibilityStatus::notGranted()), visible);
    settle();
    pointer = frame().topLeft() + QPoint(4, 4);
    hud.pollPointer();
    EXPECT_TRUE(hud.isHovering());
    // Hovering stops only the dismiss timer. The lifetime timer keeps running.
    EXPECT_FALSE(hud.dismissTimer().isActive());
    EXPECT_TRUE(hud.lifetimeTimer().isActive()) << "ten seconds at most";
    EXPECT_TRUE(hud.panel()->ignoresMouseEvents());

    // The link's rectangle in screen coordinates, the same space as the pointer.
    const std::optional<QRect> link = hud.linkScreenRect();
    ASSERT_TRUE(link);
    pointer = link->center();
    hud.pollPointer();
    // The panel accepts mouse events only while the pointer is over the link.
    EXPECT_FALSE(hud.panel()->ignoresMouseEvents()) << "the link takes the click";
    EXPECT_TRUE(hud.view()->isLinkHovered());

    pointer = frame().bottomRight() + QPoint(10, 10);
    hud.pollPointer();
    EXPECT_FALSE(hud.isHovering());
    EXPECT_TRUE(hud.panel()->ignoresMouseEvents());
    EXPECT_TRUE(hud.dismissTimer().isActive());
    // After the pointer leaves, the card goes after afterPointerLeftMs rather than the full stay.
    EXPECT_EQ(hud.dismissTimer().interval(), CopyHUDController::afterPointerLeftMs);
}

TEST_F(CopyHUDControllerTest, TheLinkDismissesTheCardAndOpensTheHelp)
{
    hud.show(CopyConfirmation::copied(textItem(), AccessibilityStatus::notGranted()), visible);
    settle();
    const QRect link = *hud.view()->linkFrame();
    // linkFrame is in view coordinates, and the button's geometry must equal it exactly.
    QWidget* under = hud.view()->childAt(link.center());
    ASSERT_NE(under, nullptr) << "the link is a control of its own";
    EXPECT_EQ(under, hud.view()->linkButton());
    EXPECT_EQ(under->geometry(), link);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->rect().center());
    EXPECT_EQ(helpOpened, 1);
    // One click both calls the help callback and starts the dismissal.
    EXPECT_TRUE(hud.isDismissing());
    // A second click on the card's own area, away from the button, must not open help again.
    QTest::mouseClick(hud.view(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(helpOpened, 1) << "elsewhere on the card";
}

// A screen reader finds the link as a button, reads its title and help, and
// presses it.
TEST_F(CopyHUDControllerTest, AssistiveTechnologiesReachAndPressTheLink)
{
    struct Case {
        AccessibilityStatus status;
        QString link;
        QString help;
        QString description;
    };
    // Not granted carries no help of its own, so the view falls back to fallbackLinkHelp. With a
    // link message, the card's description joins the subtitle and the message with a newline.
    const Case cases[] = {
        {AccessibilityStatus::notGranted(), "Turn on direct paste", CopyHUDView::fallbackLinkHelp,
         "Press Ctrl+V to paste"},
        {AccessibilityStatus::possiblyStale(), "Fix direct paste", *AccessibilityStatus::possiblyStale().explanation(),
         "Press Ctrl+V to paste\nDirect paste may be held for an earlier build of Kestrova."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // helpOpened accumulates across loop iterations, so each case counts from its own starting
        // value.
        const int opened = helpOpened;
        hud.show(CopyConfirmation::copied(textItem(), c.status), visible);
        settle();
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(hud.view());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Copied"));
        EXPECT_EQ(card->text(QAccessible::Description), c.description);
        QAccessibleInterface* link = nullptr;
        // Scans the card's children for a button; if there were several, the last one found would
        // be used.
        for (int i = 0; i < card->childCount(); ++i) {
            if (card->child(i)->role() == QAccessible::Button) link = card->child(i);
        }
        ASSERT_NE(link, nullptr) << "the card's link is not a button of its own";
        EXPECT_EQ(link->text(QAccessible::Name), c.link);
        EXPECT_EQ(link->text(QAccessible::Description), c.help);
        // The accessible rectangle is in global coordinates: the link frame's corner is mapped to
        // the screen and its size kept.
        EXPECT_EQ(link->rect(),
                  QRect(hud.view()->mapToGlobal(hud.view()->linkFrame()->topLeft()), hud.view()->linkFrame()->size()));
        ASSERT_NE(link->actionInterface(), nullptr);
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // A pressed button shows itself down for a moment, then clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return helpOpened == opened + 1; }, 2000));
    }
    // A card without the link offers no button.
    hud.show(CopyConfirmation::copied(textItem(), AccessibilityStatus::granted()), visible);
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(hud.view());
    ASSERT_NE(card, nullptr);
    // A granted card has no link, so it exposes no child and has no button widget at all.
    EXPECT_EQ(card->childCount(), 0);
    EXPECT_EQ(hud.view()->linkButton(), nullptr);
}

TEST_F(CopyHUDControllerTest, FadeOutOrdersOutUnlessANewCardCameMeanwhile)
{
    const CopyConfirmation copied = CopyConfirmation::copied(textItem(), AccessibilityStatus::granted());
    hud.show(copied, visible);
    settle();
    const QRect rest = frame();
    hud.dismiss();
    // Dismissing stops both timers, so nothing can restart the fade-out.
    EXPECT_FALSE(hud.dismissTimer().isActive());
    EXPECT_FALSE(hud.lifetimeTimer().isActive());
    hud.animation()->setCurrentTime(CopyHUDController::fadeOutMs / 2);
    // A new show halfway through the fade-out must cancel the pending hide. qWait lets any queued
    // hide run first, so a stale one would be caught.
    hud.show(copied, visible);
    QTest::qWait(20);
    EXPECT_TRUE(hud.panel()->isVisible()) << "the first fade-out never orders the new card out";
    settle();
    // The replacement card settles back in the same resting frame.
    EXPECT_EQ(frame(), rest);

    hud.dismiss();
    hud.animation()->setCurrentTime(CopyHUDController::fadeOutMs);
    // By the end of the fade-out the card has sunk sinkDistance below its resting frame.
    EXPECT_EQ(frame(), rest.translated(0, CopyHUDController::sinkDistance));
    // The panel is hidden after the animation ends, not during setCurrentTime, so the test waits
    // up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hud.panel()->isVisible(); }, 1000));
    EXPECT_FALSE(hud.isDismissing());
}

TEST_F(CopyHUDControllerTest, WithReducedMotionTheCardFadesWithoutMovingAndThePictureIsSettled)
{
    // Set before show so the controller reads it when the card appears.
    reduceMotion = true;
    hud.show(CopyConfirmation::copied(textItem(), AccessibilityStatus::granted()), visible);
    const QRect start = frame();
    settle();
    EXPECT_EQ(frame(), start);
    // With reduced motion both picture progress values are already 1.0 at rest.
    EXPECT_EQ(hud.view()->landedProgress(), 1.0);
    EXPECT_EQ(hud.view()->stampedProgress(), 1.0);
    hud.dismiss();
    hud.animation()->setCurrentTime(CopyHUDController::fadeOutMs);
    // The fade-out also leaves the frame where it started.
    EXPECT_EQ(frame(), start);
}

TEST(CopyHUDViewTest, CompactCardWithoutLinkAndAFixedTextColumnWhenTheLinkHasAMessage)
{
    const ClipboardItem item = textItem();
    CopyHUDView compact({CopyConfirmation::copied(item, AccessibilityStatus::granted())});
    EXPECT_FALSE(compact.linkFrame());
    // A card without a link is narrower than the fixed sum that a card with a link message uses.
    EXPECT_LT(compact.sizeHint().width(), 12 + 36 + 12 + CopyHUDView::wideColumn + 16);
    EXPECT_EQ(compact.accessibleName(), QStringLiteral("Copied"));

    CopyHUDView stale({CopyConfirmation::copied(item, AccessibilityStatus::stale(QStringLiteral("2.1 (45)")))});
    // With a link message the width is exactly this sum, and the extra line makes the card taller
    // than the compact one.
    EXPECT_EQ(stale.sizeHint().width(), 12 + 36 + 12 + CopyHUDView::wideColumn + 16);
    ASSERT_TRUE(stale.linkFrame());
    EXPECT_GT(stale.sizeHint().height(), compact.sizeHint().height());

    CopyHUDView withoutHelp({CopyConfirmation::copied(item, AccessibilityStatus::notGranted())});
    ASSERT_TRUE(withoutHelp.linkFrame());
    // A link without a message keeps its natural width, narrower than the fixed one.
    EXPECT_LT(withoutHelp.sizeHint().width(), stale.sizeHint().width()) << "natural width";
}

// Nothing blends a translucent card with the desktop without a compositing
// manager: it would read lighter than the shelf's chrome.
TEST(CopyHUDViewTest, TheCardIsTheShelfsOpaqueColourWithoutACompositor)
{
    const ClipboardItem item = textItem();
    // The same settled card is drawn with and without compositing, and one pixel of its fill is
    // read back.
    for (const bool compositing : {false, true}) {
        CopyHUDView::Options options{CopyConfirmation::copied(item, AccessibilityStatus::granted())};
        // Settled skips the animation, so the grab shows the card at rest.
        options.settled = true;
        options.compositing = compositing;
        CopyHUDView view(options);
        view.resize(view.sizeHint());
        const QImage image = view.grab().toImage();
        // The top padding, clear of the border, the picture and the words.
        const QColor fill = image.pixelColor(image.width() / 2, 4);
        // With compositing the fill is translucent. Without it, the fill must be exactly the
        // opaque colour 0x0A0A0D.
        if (compositing)
            EXPECT_LT(fill.alpha(), 255);
        else
            EXPECT_EQ(fill, QColor(0x0A, 0x0A, 0x0D)) << fill.name(QColor::HexArgb).toStdString();
    }
}

} // namespace
