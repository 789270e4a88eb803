/*
 * Tests the preview overlay against services supplied by the fixture: icon caches over a fake
 * workspace, a completion function for abridged items, a URL opener that records what it is given,
 * and an image loader whose decode function runs on a private thread pool. The decode function
 * looks names up in an in-memory table, records each name and its thread under a mutex, and blocks
 * on a semaphore for names in held, which lets a test keep a read in flight while the item
 * changes. Each show() builds a new 1000 by 420 overlay and sets its item; the tests then check
 * the text view, the image, link, colour and file heroes, and the caption bar.
 */
#include "UI/Shelf/Preview/PreviewOverlay.h"
#include "Core/Models/UuidText.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Cards/CardFormat.h"
#include "UI/Shelf/Preview/PreviewCaptionBar.h"
#include "UI/Shelf/Preview/PreviewColorHero.h"
#include "UI/Shelf/Preview/PreviewFileHero.h"
#include "UI/Shelf/Preview/PreviewFileRowDelegate.h"
#include "UI/Shelf/Preview/PreviewImageHero.h"
#include "UI/Shelf/Preview/PreviewImageLoader.h"
#include "UI/Shelf/Preview/PreviewLinkHero.h"
#include "UI/Shelf/Preview/PreviewTextView.h"
#include "UI/Shelf/Style/ShelfPalette.h"
#include "UI/Shelf/Style/Theme.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

ClipboardItem itemOf(ItemKind kind)
{
    // Every helper item gets a fresh id and the same creation time.
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = 1'700'000'000;
    return item;
}

ClipboardItem textItem(const QString& text)
{
    ClipboardItem item = itemOf(ItemKind::text);
    item.plainText = text;
    return item;
}

class PreviewOverlayTest : public ::testing::Test {
  protected:
    FakeWorkspace workspace;
    CardAppIconCache appIcons{workspace};
    CardFileIconCache fileIcons{[](const QString&) { return QIcon(); }};
    QList<QUrl> opened;
    bool openSucceeds = true;
    // Empty by default, in which case show() hands each item back unchanged as its own completion.
    std::function<std::optional<ClipboardItem>(const ClipboardItem&)> complete;
    // The fixture owns the pool, so tests can limit its threads and wait for it to drain.
    QThreadPool pool;
    // Decodes on the pool; a name in `held` waits for its release.
    QHash<QString, QImage> files;
    QSet<QString> held;
    QSemaphore release;
    QStringList asked;
    QMutex mutex;
    // The last thread any decode ran on, used to show that decoding happens off the main thread.
    QThread* decodedOn = nullptr;
    std::unique_ptr<PreviewImageLoader> loader;
    std::unique_ptr<PreviewOverlay> overlay;

    PreviewOverlayTest()
    {
        loader = std::make_unique<PreviewImageLoader>(
            [this](const QString& name) -> std::optional<QImage> {
                // Lookup and bookkeeping happen under the mutex, but the semaphore wait happens
                // outside it, so the test thread can still read asked while a decode is held.
                bool wait = false;
                QImage image;
                {
                    QMutexLocker lock(&mutex);
                    asked << name;
                    decodedOn = QThread::currentThread();
                    wait = held.contains(name);
                    image = files.value(name);
                }
                if (wait) release.acquire();
                // A name missing from the table yields a null image, which becomes nullopt, the
                // loader's failure result.
                if (image.isNull()) return std::nullopt;
                return image;
            },
            &pool);
    }
    ~PreviewOverlayTest() override
    {
        // Releasing more permits than any test holds lets every blocked decode return; without it
        // waitForDone would wait forever on a held read.
        release.release(100);
        pool.waitForDone();
    }

    PreviewOverlay& show(const ClipboardItem& item)
    {
        // Replacing the unique_ptr destroys any previous overlay, so each call starts fresh while
        // the loader and pool carry over between calls.
        overlay = std::make_unique<PreviewOverlay>(PreviewOverlay::Services{
            appIcons, fileIcons,
            [this](const ClipboardItem& i) { return complete ? complete(i) : std::optional<ClipboardItem>(i); },
            [this](const QUrl& url) {
                opened << url;
                return openSucceeds;
            },
            QString(), loader.get()});
        // This size fixes the area a large image must be scaled to fit.
        overlay->resize(1000, 420);
        overlay->setItem(item);
        overlay->show();
        return *overlay;
    }
    static ClipboardItem imageItem(const std::optional<QString>& full, const std::optional<QString>& thumb)
    {
        ClipboardItem item = itemOf(ItemKind::image);
        item.imageFileName = full;
        item.thumbFileName = thumb;
        return item;
    }
    static QImage filled(QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
};

TEST_F(PreviewOverlayTest, ALongTextGoesInInPiecesAndIsSelectableScrollableAndCopiedExactly)
{
    // Lines of every ending, a line far longer than a block, non-BMP text cut
    // nowhere inside a character, and a last line to reach.
    QString text;
    // 20000 CRLF lines, then one line of 3000 segments that each hold an emoji outside the BMP (a
    // surrogate pair), then line feeds, a paragraph separator and a lone carriage return.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("line %1 of the copy\r\n").arg(i);
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("long😀line ");
    text += QStringLiteral("\n\u2029paragraph\rseparators\n\nthe last line");
    // More than two pieces guarantees at least three feeds, so after the first the view must be
    // part way through.
    ASSERT_GT(text.size(), 2 * PreviewTextView::pieceCharacters);

    PreviewTextView& view = *show(textItem(text)).textView();
    EXPECT_FALSE(view.isComplete()) << "only the first piece goes in before the first frame";
    // The check only requires half the first piece, allowing the document to count fewer
    // characters than were fed.
    EXPECT_GE(view.document()->characterCount(), PreviewTextView::firstPieceCharacters / 2);
    QSignalSpy completed(&view, &PreviewTextView::completed);
    // Waits up to 10 seconds for the last piece to go in.
    ASSERT_TRUE(completed.wait(10000));
    EXPECT_EQ(view.palette().color(QPalette::Text), Theme::primaryText());
    EXPECT_TRUE(view.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(view.isReadOnly());

    view.selectAll();
    // QTextCursor::selectedText reports block breaks as U+2029, so equality with the source
    // string, CRLF pairs included, shows the view returns the original text.
    EXPECT_TRUE(view.selectedText() == text) << "the whole text, not the document's form of it";
    QTextCursor middle(view.document());
    // Selects from 40 characters before the document's end to the end; the result must be a suffix
    // of the source.
    middle.setPosition(view.document()->characterCount() - 40);
    middle.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    view.setTextCursor(middle);
    EXPECT_TRUE(text.endsWith(view.selectedText()));
    EXPECT_TRUE(view.selectedText().endsWith(QStringLiteral("the last line")));

    // The last line can be scrolled to.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // After scrolling to the maximum, a point 25 pixels above the viewport's bottom should fall in
    // the last block.
    const QTextCursor bottom = view.cursorForPosition(QPoint(30, view.viewport()->height() - 25));
    EXPECT_EQ(bottom.block().text(), QStringLiteral("the last line"));
}

TEST_F(PreviewOverlayTest, BlankTextShowsEmptyInTheSecondaryColour)
{
    // No text, an empty string and whitespace alone all count as blank.
    for (const std::optional<QString>& text : {std::optional<QString>(), std::optional<QString>(QStringLiteral("")),
                                               std::optional<QString>(QStringLiteral(" \n\t "))}) {
        ClipboardItem item = itemOf(ItemKind::richText);
        item.plainText = text;
        PreviewTextView& view = *show(item).textView();
        EXPECT_EQ(view.toPlainText(), QStringLiteral("(empty)"));
        EXPECT_EQ(view.palette().color(QPalette::Text), Theme::secondaryText());
    }
}

TEST_F(PreviewOverlayTest, AnAbridgedItemIsCompletedFirstAndShownAbridgedOnlyWhenItsRowIsGone)
{
    ClipboardItem abridged = textItem(QStringLiteral("the start"));
    abridged.abridged = true;
    ClipboardItem whole = abridged;
    whole.plainText = QStringLiteral("the start and the rest");
    whole.abridged = false;
    // The completion swaps an abridged item for its whole form and passes any other item through.
    complete = [&](const ClipboardItem& item) {
        return item.abridged ? std::optional<ClipboardItem>(whole) : std::optional<ClipboardItem>(item);
    };
    EXPECT_EQ(show(abridged).textView()->text(), *whole.plainText);
    // The overlay keeps the completed item, not the abridged one it was given.
    EXPECT_FALSE(overlay->item().abridged);

    // A completion that returns nothing stands for a row no longer stored; the overlay then shows
    // the abridged text it already has.
    complete = [](const ClipboardItem&) { return std::nullopt; };
    EXPECT_EQ(show(abridged).textView()->text(), QStringLiteral("the start"));
}

TEST_F(PreviewOverlayTest, TheImageIsDecodedOffTheMainThreadScaledToTheViewAndALateResultIsDropped)
{
    // A is large and held, so its decode stays in flight; B is small and not held.
    files.insert(QStringLiteral("A.png"), filled({6000, 4000}, Qt::red));
    files.insert(QStringLiteral("B.png"), filled({600, 400}, Qt::blue));
    held.insert(QStringLiteral("A.png"));

    PreviewOverlay& view = show(imageItem(QStringLiteral("A.png"), QStringLiteral("A-thumb.png")));
    EXPECT_EQ(view.imageHero()->statusText(), QStringLiteral("Loading…"));
    // The pending load is tagged with the current item's id.
    EXPECT_EQ(view.loadedItemID(), view.item().id);

    // The selection moves on while the first file is still being read.
    const ClipboardItem second = imageItem(QStringLiteral("B.png"), std::nullopt);
    view.setItem(second);
    // Changing the item clears the shown image at once, before B's decode returns.
    EXPECT_TRUE(view.fullImage().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.fullImage().isNull(); }, 5000));
    EXPECT_EQ(view.fullImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_NE(decodedOn, QThread::currentThread());

    // Releasing A lets its red result arrive after B's; the pixel checks show it reaches neither
    // the view nor the hero.
    release.release();
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.fullImage().pixelColor(0, 0), QColor(Qt::blue)) << "the first item's result was dropped";
    EXPECT_EQ(view.imageHero()->image().pixelColor(0, 0), QColor(Qt::blue));

    // A large image comes back no larger than the view.
    held.clear();
    view.setItem(imageItem(QStringLiteral("A.png"), std::nullopt));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.fullImage().isNull(); }, 5000));
    EXPECT_LE(view.fullImage().width(), 1000 * view.devicePixelRatioF());
    EXPECT_LE(view.fullImage().height(), 420 * view.devicePixelRatioF());
    const QRectF drawn = view.imageHero()->imageRect();
    EXPECT_NEAR(drawn.width() / drawn.height(), 1.5, 0.01) << "scaled to fit, shape kept";
}

TEST_F(PreviewOverlayTest, ArrowingThroughImagesReadsOnlyTheOneBeingReadAndTheLast)
{
    // With one thread, B and C can only queue behind A.
    pool.setMaxThreadCount(1);
    for (const char* name : {"A.png", "B.png", "C.png"})
        files.insert(QString::fromLatin1(name), filled({40, 20}, Qt::darkGreen));
    held.insert(QStringLiteral("A.png"));
    PreviewOverlay& view = show(imageItem(QStringLiteral("A.png"), std::nullopt));
    // Waiting until A's decode has started ensures B is requested while A is being read, not
    // before.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMutexLocker lock(&mutex);
            return !asked.isEmpty();
        },
        5000));
    view.setItem(imageItem(QStringLiteral("B.png"), std::nullopt));
    const ClipboardItem last = imageItem(QStringLiteral("C.png"), std::nullopt);
    // C replaces B while B is still queued, so only A, already running, and C are ever read.
    view.setItem(last);
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.fullImage().isNull(); }, 5000));
    pool.waitForDone();
    EXPECT_EQ(view.loadedItemID(), last.id);
    QMutexLocker lock(&mutex);
    EXPECT_EQ(asked, (QStringList{"A.png", "C.png"})) << "B was passed over before it was read";
}

TEST_F(PreviewOverlayTest, AnImageThatCannotBeReadShowsImageUnavailable)
{
    struct Case {
        std::optional<QString> full, thumb;
        QString asked; // empty: nothing is read
    };
    // The full-size name is read even when only the thumbnail exists.
    files.insert(QStringLiteral("T-thumb.png"), filled({10, 10}, Qt::green));
    // First case: the full name is read and fails, and the thumbnail that exists is not tried;
    // second: with no full name the thumbnail's name is read and fails; third: with neither name
    // nothing is read and nothing is logged.
    const Case cases[] = {
        {QStringLiteral("F.png"), QStringLiteral("T-thumb.png"), QStringLiteral("F.png")},
        {std::nullopt, QStringLiteral("gone-thumb.png"), QStringLiteral("gone-thumb.png")},
        {std::nullopt, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        asked.clear();
        LogCapture log;
        PreviewOverlay& view = show(imageItem(c.full, c.thumb));
        // Draining the pool and then processing events delivers the decode's result to the overlay
        // before the checks.
        pool.waitForDone();
        QCoreApplication::processEvents();
        EXPECT_TRUE(view.imageLoadFailed());
        EXPECT_TRUE(view.fullImage().isNull());
        EXPECT_EQ(view.imageHero()->statusText(), QStringLiteral("Image unavailable"));
        if (c.asked.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(asked, QStringList{c.asked});
            // The failure line names the file that was asked for.
            EXPECT_TRUE(log.contains(QStringLiteral("Kestrova: could not load preview image ") + c.asked))
                << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST_F(PreviewOverlayTest, OpenInBrowserHandsOnlyHttpAndHttpsLinksToTheDesktop)
{
    struct Case {
        QString link;
        bool opens;
    };
    // Upper-case schemes still count as web links; script, file, scheme-less and mail links do
    // not.
    const Case cases[] = {
        {QStringLiteral("https://example.com/a?b=c"), true},
        {QStringLiteral("HTTPS://EXAMPLE.COM/"), true},
        {QStringLiteral("http://example.org"), true},
        {QStringLiteral("javascript:alert(document.cookie)"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("example.com/no-scheme"), false},
        {QStringLiteral("mailto:someone@example.com"), false},
    };
    for (const Case& c : cases) {
        opened.clear();
        ClipboardItem item = itemOf(ItemKind::link);
        item.urlString = c.link;
        LogCapture log;
        PreviewOverlay& view = show(item);
        ASSERT_TRUE(view.linkHero()) << c.link.toStdString();
        // The button stands for every link that parses; pressing it decides.
        if (QAbstractButton* button = view.linkHero()->openButton())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            view.openInBrowser(QUrl(c.link));
        // Whether through the button or the direct call, only web links reach the opener.
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.link.toStdString();
        if (!c.opens) {
            // A refused link produces exactly one log line.
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Kestrova: refusing to open non-web URL")));
        }
        // No log line may contain the link; the comparison ignores case so the upper-case link is
        // caught too.
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(c.link, Qt::CaseInsensitive)) << "the copied link stays out of the log";
    }

    openSucceeds = false;
    ClipboardItem item = itemOf(ItemKind::link);
    item.urlString = QStringLiteral("https://example.com");
    LogCapture log;
    show(item).openInBrowser(QUrl(*item.urlString));
    // When the opener reports failure, the single log line names the item id, not the link.
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("Kestrova: failed to open the link of item ") + UuidText::format(item.id)});
}

TEST_F(PreviewOverlayTest, TheLinkHeroShowsTheHostOrLinkAndTheButtonOnlyForAUrl)
{
    ClipboardItem withHost = itemOf(ItemKind::link);
    withHost.urlString = QStringLiteral("https://www.Example.com/page");
    PreviewLinkHero& hero = *show(withHost).linkHero();
    // The title is the host as CardFormat computes it for the same item.
    EXPECT_EQ(hero.title(), CardFormat::host(withHost).value());
    EXPECT_EQ(hero.urlLabel()->text(), *withHost.urlString);
    EXPECT_EQ(hero.urlLabel()->textFormat(), Qt::PlainText) << "copied text is never read as markup";
    ASSERT_TRUE(hero.openButton());
    EXPECT_EQ(hero.openButton()->text(), QStringLiteral("Open in Browser"));
    // A one-line link takes one line: the button follows 14 points below it.
    QApplication::processEvents();
    const QLabel& url = *hero.urlLabel();
    // The label's height equals its height for its own width, so it is sized to its wrapped text.
    EXPECT_EQ(url.height(), url.heightForWidth(url.width()));
    EXPECT_LE(url.height(), 2 * url.fontMetrics().lineSpacing());
    // Geometry's bottom is inclusive, hence the -1 when measuring the gap.
    EXPECT_EQ(hero.openButton()->geometry().top() - url.geometry().bottom() - 1, 14);

    ClipboardItem noHost = itemOf(ItemKind::link);
    // The link here comes from plainText, with no urlString; having no host, the title reads Link.
    noHost.plainText = QStringLiteral("mailto:ann@example.com");
    EXPECT_EQ(show(noHost).linkHero()->title(), QStringLiteral("Link"));

    ClipboardItem notAURL = itemOf(ItemKind::link);
    notAURL.plainText = QStringLiteral("<b>not</b> a url at all");
    // Text that is not a URL gets no open button and is shown verbatim, tags included.
    PreviewLinkHero& plain = *show(notAURL).linkHero();
    EXPECT_EQ(plain.openButton(), nullptr);
    EXPECT_EQ(plain.urlLabel()->text(), *notAURL.plainText);
}

TEST_F(PreviewOverlayTest, ALinkLongerThanFourLinesEndsItsFourthLineInAnEllipsis)
{
    // 80 path segments make a link well beyond four lines at this width.
    QStringList segments;
    for (int i = 0; i < 80; ++i)
        segments << QStringLiteral("segment%1").arg(i);
    ClipboardItem item = itemOf(ItemKind::link);
    item.urlString = QStringLiteral("https://example.com/") + segments.join(u'/');
    PreviewLinkHero& hero = *show(item).linkHero();
    QApplication::processEvents();
    const QLabel& url = *hero.urlLabel();
    const QString shown = url.text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Dropping the ellipsis leaves a prefix of the link: the cut only removes text from the end.
    EXPECT_TRUE(item.urlString->startsWith(shown.chopped(1)));
    // Four whole lines, the last one cut, none beyond.
    const int lineSpacing = url.fontMetrics().lineSpacing();
    EXPECT_EQ(url.heightForWidth(url.width()), url.height());
    // More than three and at most four line spacings means four lines are shown.
    EXPECT_GT(url.height(), 3 * lineSpacing);
    EXPECT_LE(url.height(), 4 * lineSpacing);

    // The same cut, with the text's own line breaks: a fifth line is cut off
    // even when the fourth is short.
    const QFont font = url.font();
    const QString lines = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    // With the text's own breaks, five lines cut to four with the ellipsis joined to the fourth,
    // while exactly four lines pass unchanged.
    EXPECT_EQ(PreviewLinkHero::fittedText(lines, font, 600, 4), QStringLiteral("one\ntwo\nthree\nfour…"));
    EXPECT_EQ(PreviewLinkHero::fittedText(QStringLiteral("one\ntwo\nthree\nfour"), font, 600, 4),
              QStringLiteral("one\ntwo\nthree\nfour"));
}

TEST_F(PreviewOverlayTest, TheColourSwatchIsLabelledInTextThatStandsOutFromIt)
{
    struct Case {
        std::optional<QString> hex;
        QColor color;
        QString label;
        QColor labelColor;
    };
    // One third per channel is 85 of 255, which is 0x55, the grey whose hex form "#555555" labels
    // an item with no hex.
    const QColor darkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
    // White gets dark ink and black gets light ink; text that does not parse keeps itself as the
    // label over the grey.
    const Case cases[] = {
        {QStringLiteral("#FFFFFF"), Qt::white, QStringLiteral("#FFFFFF"), Theme::black(0.82)},
        {QStringLiteral("#000000"), Qt::black, QStringLiteral("#000000"), Theme::white(0.95)},
        {QStringLiteral("not a colour"), darkGray, QStringLiteral("not a colour"), Theme::white(0.95)},
        {std::nullopt, darkGray, QStringLiteral("#555555"), Theme::white(0.95)},
    };
    for (const Case& c : cases) {
        ClipboardItem item = itemOf(ItemKind::color);
        item.colorHex = c.hex;
        // Colours are compared as rgba values, so two specs of the same colour still match.
        EXPECT_EQ(PreviewColorHero::color(item).rgba(), c.color.rgba());
        EXPECT_EQ(PreviewColorHero::label(item), c.label);
        EXPECT_EQ(PreviewColorHero::labelColor(PreviewColorHero::color(item)), c.labelColor);
    }
}

TEST_F(PreviewOverlayTest, AHugeColourLabelStaysInsideItsSwatch)
{
    ClipboardItem item = itemOf(ItemKind::color);
    // A label of 10000 characters, far wider than the 600-point hero.
    item.colorHex = QString(10000, u'A');
    PreviewColorHero hero(item);
    hero.resize(600, 300);
    QImage picture(hero.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    // Rendered over black, so only light ink passes the lightness test.
    hero.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect swatch = hero.swatchRect().toAlignedRect();
    // The label's band: light ink inside the swatch, none beside it.
    int inside = 0;
    int beside = 0;
    // Scans a 21-row band through the swatch's centre, counting light pixels strictly between its
    // left and right edges apart from those anywhere else.
    for (int y = swatch.center().y() - 10; y <= swatch.center().y() + 10; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool light = picture.pixelColor(x, y).lightness() > 200;
            (swatch.left() < x && x < swatch.right() ? inside : beside) += light;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(beside, 0);
}

TEST_F(PreviewOverlayTest, TheFileHeroListsTheFilesOrSaysNoFiles)
{
    // One path has a space and deep folders, the other is short.
    ClipboardItem item = itemOf(ItemKind::file);
    item.fileURLPaths = {QStringLiteral("/home/ann/a/very/deep/folder/report final.pdf"),
                         QStringLiteral("/tmp/notes.txt")};
    auto* files = dynamic_cast<PreviewFileHero*>(show(item).hero());
    ASSERT_TRUE(files);
    ASSERT_TRUE(files->list());
    EXPECT_EQ(files->list()->model()->rowCount(), 2);
    // The list is held to the hero's maximum width.
    EXPECT_LE(files->list()->width(), PreviewFileHero::maxWidth);
    // The file name is the last path component and the folder is everything before its slash,
    // spaces kept.
    EXPECT_EQ(PreviewFileRowDelegate::fileName(item.fileURLPaths[0]), QStringLiteral("report final.pdf"));
    EXPECT_EQ(PreviewFileRowDelegate::folder(item.fileURLPaths[0]), QStringLiteral("/home/ann/a/very/deep/folder"));

    item.fileURLPaths.clear();
    // With no paths there is no list, and the hero carries an accessible name instead.
    auto* none = dynamic_cast<PreviewFileHero*>(show(item).hero());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->list(), nullptr);
    EXPECT_EQ(none->accessibleName(), QStringLiteral("No files"));
}

// A scroll bar in the desktop's light colours is a light grey stripe on the
// dark panel: the preview's are faint white handles on no groove.
TEST_F(PreviewOverlayTest, TheScrollBarsOfALongTextAndOfManyFilesAreDarkOnThePanel)
{
    // 300 lines and 60 files are enough to need a vertical scroll bar in the 420-high overlay.
    QString lines;
    for (int i = 0; i < 300; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    ClipboardItem files = itemOf(ItemKind::file);
    for (int i = 0; i < 60; ++i)
        files.fileURLPaths << QStringLiteral("/tmp/file %1.txt").arg(i);
    const std::pair<const char*, ClipboardItem> cases[] = {{"text", textItem(lines)}, {"files", files}};
    const QColor panel = ShelfPalette::opaqueChrome();
    for (const auto& [what, item] : cases) {
        PreviewOverlay& preview = show(item);
        QScrollBar* bar = item.kind == ItemKind::text
                              ? preview.textView()->verticalScrollBar()
                              : dynamic_cast<PreviewFileHero*>(preview.hero())->list()->verticalScrollBar();
        // Waits until the bar is shown and has a range, since layout can finish after show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->maximum() > 0; })) << what;
        QImage drawn(bar->size(), QImage::Format_ARGB32);
        // Filling with the panel colour first judges the rendered bar against the panel it sits
        // on.
        drawn.fill(panel);
        bar->render(&drawn, {}, {}, QWidget::DrawChildren);
        // The lightest pixel must stay below mid-lightness, yet stand 0.1 above the panel's own
        // lightness.
        float lightest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                lightest = std::max(lightest, drawn.pixelColor(x, y).lightnessF());
        EXPECT_LT(lightest, 0.5f) << what << ": a light bar on the dark panel";
        EXPECT_GT(lightest, panel.lightnessF() + 0.1f) << what << ": the handle shows";
    }
}

TEST_F(PreviewOverlayTest, TheCaptionNamesTheApplicationTheDateAndTheDetails)
{
    struct Case {
        // The shown name prefers the app name, then the bundle id, then a fixed fallback.
        std::optional<QString> name, bundle;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), QStringLiteral("Editor")},
        {std::nullopt, QStringLiteral("org.example.Editor"), QStringLiteral("org.example.Editor")},
        {std::nullopt, std::nullopt, QStringLiteral("Unknown app")},
    };
    for (const Case& c : cases) {
        ClipboardItem item = textItem(QStringLiteral("hello"));
        item.sourceAppName = c.name;
        item.sourceAppBundleID = c.bundle;
        PreviewCaptionBar& caption = *show(item).captionBar();
        EXPECT_EQ(caption.name(), c.shown);
        // Metadata and date come from the shared formatting functions, so the test compares
        // against them rather than fixed strings.
        EXPECT_EQ(caption.metadata(), CardFormat::detailedMetadata(item));
        EXPECT_EQ(caption.date(), PreviewCaptionBar::dateText(item.createdAt));
    }
}

TEST_F(PreviewOverlayTest, TheCaptionDateIsTheLongDateWithoutWeekdayAndTheShortTime)
{
    // Seconds since the epoch as a double, as createdAt holds them; the time has 36 seconds, so a
    // format with seconds would show them.
    const double createdAt = QDateTime(QDate(2026, 12, 17), QTime(14, 5, 36)).toMSecsSinceEpoch() / 1000.0;
    const struct {
        const char* locale;
        QString shown;
    } cases[] = {
        {"en_US", QStringLiteral("December 17, 2026, 2:05 PM")},
        {"en_GB", QStringLiteral("17 December 2026, 14:05")},
        {"de_DE", QStringLiteral("17. Dezember 2026, 14:05")},
        {"fr_FR", QStringLiteral("17 décembre 2026, 14:05")},
        {"ja_JP", QStringLiteral("2026年12月17日, 14:05")},
        // Qt's C locale has seconds in its short time; the caption does not.
        {"C", QStringLiteral("17 December 2026, 14:05")},
    };
    // The same instant is formatted per locale: the long date without weekday, a comma, then the
    // short time.
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCaptionBar::dateText(createdAt, QLocale(QString::fromLatin1(c.locale))), c.shown) << c.locale;
}

} // namespace
