/*
 * Drives the shelf's preview layer through the fixture's controller and store, and checks its
 * fade, its geometry over the panel root, how it follows the selection, which clicks close it and
 * where the focus goes afterwards. It also checks that the hosted preview shows abridged text
 * whole and reads images from the store's folder. The helpers skip each fade by jumping its
 * animation to the end, so the checks see the layer's settled state; showing() combines
 * visibility, presentation and the overlay's item id.
 */
#include "UI/Shelf/Preview/PreviewLayer.h"
#include "UI/Common/SymbolButton.h"
#include "UI/Shelf/Preview/PreviewTextView.h"
#include "ui/ShelfFixture.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QVariantAnimation>

namespace {

class PreviewLayerTest : public ShelfFixture {
  protected:
    PreviewLayer& layer() const { return *root().previewLayer(); }
    void finishTransition()
    {
        QVariantAnimation* transition = layer().transition();
        // Setting the time to the duration puts the animation on its last frame, ending the fade
        // without waiting in real time; settle then lets the finished state take effect.
        transition->setCurrentTime(transition->duration());
        settle();
    }
    void openPreview()
    {
        // Opening goes through the controller, so the layer reacts as it does to the command, and
        // the fade is then finished at once.
        controller->setPreviewShown(true);
        settle();
        finishTransition();
    }
    // The preview is on screen and shows this item.
    bool showing(const ClipboardItem& item) const
    {
        return layer().isVisible() && layer().isPresented() && layer().overlay() &&
               layer().overlay()->item().id == item.id;
    }
};

TEST_F(PreviewLayerTest, CoversTheShelfPaddedAndFadesInWithThePreviewOfTheSelectedItem)
{
    const QList<ClipboardItem> items = textItems(3);
    PanelRootView& view = showShelf(items);
    EXPECT_FALSE(layer().isVisible());

    controller->setPreviewShown(true);
    settle();
    QVariantAnimation* transition = layer().transition();
    // A 160 ms fade is sampled at 80 ms, half way through in time.
    EXPECT_EQ(transition->duration(), 160);
    EXPECT_EQ(transition->state(), QAbstractAnimation::Running);
    transition->setCurrentTime(80);
    const auto* fade = static_cast<QGraphicsOpacityEffect*>(layer().graphicsEffect());
    EXPECT_GT(fade->opacity(), 0.5) << "ease-out: past half way at half the time";
    EXPECT_LT(fade->opacity(), 1.0);
    finishTransition();

    EXPECT_TRUE(showing(items[0]));
    EXPECT_EQ(layer().geometry(), view.rect()) << "header and all";
    // QMargins runs left, top, right, bottom: the overlay sits 28 in from each side, 20 below the
    // top and 24 above the bottom.
    EXPECT_EQ(layer().overlay()->geometry(), view.rect().marginsRemoved(QMargins(28, 20, 28, 24)));
    SymbolButton& close = *layer().closeButton();
    // The close button is pinned to the layer's top-right corner, not the overlay's.
    EXPECT_EQ(close.geometry().topRight(), layer().rect().topRight());
    EXPECT_EQ(close.toolTip(), QStringLiteral("Close preview (Space)"));
    EXPECT_EQ(close.accessibleName(), QStringLiteral("Close preview"));
}

TEST_F(PreviewLayerTest, TheSelectionMovesWhileThePreviewStaysOpenAndAnInvisibleSelectionClosesIt)
{
    const QList<ClipboardItem> items = textItems(3);
    showShelf(items);
    openPreview();
    ASSERT_TRUE(showing(items[0]));
    PreviewOverlay* overlay = layer().overlay();

    // Moving the selection by one keeps the preview open and retargets the same overlay object
    // rather than building a new one.
    store->moveSelection(1);
    settle();
    EXPECT_TRUE(showing(items[1]));
    EXPECT_EQ(layer().overlay(), overlay) << "the same preview moves on";
    EXPECT_EQ(overlay->textView()->text(), QStringLiteral("text 1"));

    // A selection that is not among the visible items closes it.
    store->setSelectedItemID(QUuid::createUuid());
    settle();
    // Closing fades out as well, so the transition must be finished before visibility is checked.
    finishTransition();
    EXPECT_FALSE(layer().isVisible());
    EXPECT_EQ(layer().overlay(), nullptr) << "the next opening starts afresh";
}

TEST_F(PreviewLayerTest, ClicksOnTheBackdropAndTheCloseButtonCloseItClicksInsideDoNot)
{
    const QList<ClipboardItem> items = textItems(3);
    showShelf(items);
    openPreview();

    // Inside the preview: nothing happens.
    QTest::mouseClick(layer().overlay(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_TRUE(controller->isPreviewShown());

    // On the backdrop beside the preview, over the first card while the
    // second is selected: the preview closes and the selection stays.
    store->setSelectedItemID(items[1].id);
    settle();
    // A point 24 in from the left at mid height lies on the layer but outside the overlay; the
    // assertions confirm it is over the first card, so an unchanged selection afterwards shows the
    // click did not select that card.
    const QPoint onLayer(24, layer().height() / 2);
    ASSERT_EQ(rail().cardAt(rail().viewport()->mapFromGlobal(layer().mapToGlobal(onLayer))), 0);
    ASSERT_FALSE(layer().overlay()->geometry().contains(onLayer));
    QTest::mouseClick(&layer(), Qt::LeftButton, {}, onLayer);
    settle();
    EXPECT_FALSE(controller->isPreviewShown());
    EXPECT_EQ(store->selectedItemID(), items[1].id);

    // Closed while its text has the focus: the focus goes back to the shelf.
    openPreview();
    // The panel must be the active window for the text view to really take focus; after closing,
    // the focus is expected on the root view.
    QApplication::setActiveWindow(controller->panel());
    layer().overlay()->textView()->setFocus();
    QTest::mouseClick(layer().closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(controller->isPreviewShown());
    EXPECT_EQ(QApplication::focusWidget(), &root());
}

TEST_F(PreviewLayerTest, AnItemLoadedAbridgedIsPreviewedWhole)
{
    // 400 numbered lines are long enough for the store to load the row abridged, as the assertion
    // checks, while the preview must still show every character.
    QString whole;
    for (int i = 0; i < 400; ++i)
        whole += QStringLiteral("line %1\n").arg(i);
    whole += QStringLiteral("the end");
    showShelf({text(whole, t0)});
    ASSERT_TRUE(store->items().first().abridged) << "a long row is loaded abridged";
    openPreview();
    PreviewTextView& view = *layer().overlay()->textView();
    // The text view takes its text in pieces; finishing the feed lets the comparison see the whole
    // text.
    view.finishFeeding();
    EXPECT_EQ(view.text(), whole);
}

TEST_F(PreviewLayerTest, TheImageIsReadFromTheSessionsImagesFolder)
{
    // The store's folder, not the default one (the storage fallback has its own).
    ClipboardItem item = image(t0);
    // Encodes a solid green picture to PNG in memory and writes it under the item's own image file
    // name, so only a read from that folder can give a green pixel.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    writeImageFile(*item.imageFileName, png);
    showShelf({item});
    openPreview();
    PreviewOverlay& overlay = *layer().overlay();
    // Waits for either outcome, so a failed load ends the wait early and the pixel check then
    // tells success from failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay.fullImage().isNull() || overlay.imageLoadFailed(); }, 5000));
    EXPECT_EQ(overlay.fullImage().pixelColor(1, 1), QColor(Qt::green));
}

} // namespace
