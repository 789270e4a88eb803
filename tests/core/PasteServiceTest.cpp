// Writing items to the clipboard, copying and pasting them, over the fakes.
#include "Core/Paste/PasteService.h"
#include "Core/AppNotifications.h"
#include "Core/Models/KestrovaConstants.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/ImageStorage.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/PasteboardCodec.h"
#include "Platform/PasteboardType.h"
#include "support/FakePasteContext.h"
#include "support/LogCapture.h"
#include "support/PastePrinters.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Expected log line for a paste that finds no target: the item is copied but no keystroke goes
// out.
const QString noPasteTarget =
    QStringLiteral("Kestrova: no paste target outside Kestrova; item copied but no paste keystroke was sent");
// Expected log line when the trust check fails; UntrustedPasteCopiesOnlyWithTheStatus compares
// against exactly this line.
const QString notTrusted =
    QStringLiteral("Kestrova: the X server offers no XTEST extension; item copied but no paste keystroke was sent");

// A fresh id per item keeps log lines and notifications traceable to one item.
ClipboardItem makeItem(ItemKind kind)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    return item;
}

// The first pasteboard item of every write: the marker, then the given types.
PasteboardItem marked(const QList<std::pair<QString, QByteArray>>& entries)
{
    PasteboardItem item;
    // The marker is set first so the expected type order matches the order the service writes.
    item.setString(KestrovaConstants::selfMarkerType(), QStringLiteral("Kestrova"));
    for (const auto& [type, data] : entries)
        item.setData(type, data);
    return item;
}

// Items after the first in a file write carry only their file URL, with no marker and no text.
PasteboardItem fileOnly(const QByteArray& url)
{
    PasteboardItem item;
    item.setData(PasteboardType::fileURL(), url);
    return item;
}

// What another program put on the clipboard before Kestrova writes.
PasteboardItem earlierCopy()
{
    PasteboardItem item;
    item.setString(PasteboardType::string(), QStringLiteral("the user's earlier copy"));
    return item;
}

// Builds a running application from a pid, an id used for both of its string fields, and a window
// id.
RunningApplication app(qint64 pid, const char* id, quint64 window)
{
    return {pid, QString::fromLatin1(id), QString::fromLatin1(id), window};
}

// Each test gets a real temporary image folder and an in-memory pasteboard, plus the fake trust,
// workspace, scheduler, keystroke sender, defaults, identity and activations it inherits; SetUp
// builds the service from them.
class PasteServiceTest : public ::testing::Test, protected FakePasteContext {
  protected:
    // Trust is granted and the own pid is set to 4242 before the service is built; that pid
    // matches the kestrova application below, so that application counts as the program itself in
    // target choice.
    void SetUp() override
    {
        ASSERT_TRUE(images.isValid());
        trust.trusted = true;
        workspace.ownProcessIdentifier = 4242;
        service = makeService();
    }

    // context() bundles the inherited fakes with this pasteboard and image folder; the
    // abridged-item test builds its own context the same way to add a completion hook.
    std::unique_ptr<PasteService> makeService()
    {
        return std::make_unique<PasteService>(context(pasteboard, images.path()));
    }

    // Saves the image through ImageStorage under the item's id so the service finds a real file;
    // if saving fails the item gets no file name and the EXPECT marks the test failed.
    ClipboardItem imageItem(const QImage& image)
    {
        ClipboardItem item = makeItem(ItemKind::image);
        const std::optional<ImageStorage::SaveResult> saved = ImageStorage::saveImage({image}, item.id, images.path());
        EXPECT_TRUE(saved);
        if (saved) item.imageFileName = saved->imageFileName;
        return item;
    }

    // Reads a stored image back as raw bytes, so the pasteboard's PNG can be compared to the file
    // byte for byte.
    QByteArray imageFile(const QString& name)
    {
        QFile file(images.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir images;
    MemoryPasteboard pasteboard;
    // Members are destroyed in reverse order, so the service goes before the pasteboard and the
    // image folder its context was built from.
    std::unique_ptr<PasteService> service;

    // Three applications with distinct pids and windows; kestrova's pid equals the own pid set in
    // SetUp.
    const RunningApplication editor = app(101, "org.example.Editor", 11);
    const RunningApplication browser = app(202, "org.example.Browser", 22);
    const RunningApplication kestrova = app(4242, "local.kestrova", 33);
};

} // namespace

TEST_F(PasteServiceTest, TypesWrittenPerKindAndPlainTextFlag)
{
    ClipboardItem rich = makeItem(ItemKind::richText);
    rich.plainText = QStringLiteral("Hello");
    rich.rtfData = QByteArray("{\\rtf1 Hello}");
    rich.htmlString = QStringLiteral("<b>Hello</b>");
    ClipboardItem text = rich;
    text.kind = ItemKind::text;
    ClipboardItem noText = makeItem(ItemKind::text);
    ClipboardItem emptyRich = makeItem(ItemKind::richText);
    emptyRich.plainText = QStringLiteral("Hi");
    emptyRich.rtfData = QByteArray();
    emptyRich.htmlString = QString();

    ClipboardItem link = makeItem(ItemKind::link);
    link.urlString = QStringLiteral("https://example.org/a%20b?q=1");
    link.plainText = QStringLiteral("Example");
    ClipboardItem badLink = link;
    badLink.urlString = QStringLiteral("not a url");
    ClipboardItem relativeLink = link;
    relativeLink.urlString = QStringLiteral("example.org");
    ClipboardItem textOnlyLink = makeItem(ItemKind::link);
    textOnlyLink.plainText = QStringLiteral("see example.org");
    ClipboardItem emptyLink = makeItem(ItemKind::link);

    ClipboardItem color = makeItem(ItemKind::color);
    color.colorHex = QStringLiteral("#FF800080");
    color.plainText = QStringLiteral("orange");
    ClipboardItem badColor = color;
    badColor.colorHex = QStringLiteral("#GG0000");
    ClipboardItem textOnlyColor = makeItem(ItemKind::color);
    textOnlyColor.plainText = QStringLiteral("orange");

    ClipboardItem files = makeItem(ItemKind::file);
    files.fileURLPaths = {QStringLiteral("/tmp/one a"), QStringLiteral("/tmp/50%#x"), QStringLiteral("/tmp/three")};
    ClipboardItem oneFile = makeItem(ItemKind::file);
    oneFile.fileURLPaths = {QStringLiteral("/home/u/Bericht \u00fcber.pdf")};

    const QByteArray string = PasteboardType::string().toUtf8();
    struct Case {
        const char* name;
        ClipboardItem item;
        std::optional<bool> plainText; // nothing: the same for both values
        QList<PasteboardItem> expected;
    };
    // Rich and text items write string, RTF and HTML unless plain text is asked for, and empty RTF
    // or HTML is left out. A link writes its URL string as text, or plainText when it has no URL,
    // and adds the URL type only for an absolute URL. A colour writes its hex as text in place of
    // plainText and adds the colour type only when the hex parses. A file item puts the first file
    // URL and all paths as text on the marked item, and each further path on an item of its own,
    // percent-encoded including % and #, and non-ASCII as UTF-8.
    const Case cases[] = {
        {"rich text",
         rich,
         false,
         {marked({{PasteboardType::string(), "Hello"},
                  {PasteboardType::rtf(), "{\\rtf1 Hello}"},
                  {PasteboardType::html(), "<b>Hello</b>"}})}},
        {"rich text as plain text", rich, true, {marked({{PasteboardType::string(), "Hello"}})}},
        {"text with rich parts",
         text,
         false,
         {marked({{PasteboardType::string(), "Hello"},
                  {PasteboardType::rtf(), "{\\rtf1 Hello}"},
                  {PasteboardType::html(), "<b>Hello</b>"}})}},
        {"text as plain text", text, true, {marked({{PasteboardType::string(), "Hello"}})}},
        {"text without plain text", noText, false, {marked({{PasteboardType::string(), ""}})}},
        {"empty RTF and HTML are left out", emptyRich, false, {marked({{PasteboardType::string(), "Hi"}})}},
        {"link",
         link,
         std::nullopt,
         {marked({{PasteboardType::string(), "https://example.org/a%20b?q=1"},
                  {PasteboardType::url(), "https://example.org/a%20b?q=1"}})}},
        {"link that is no URL", badLink, std::nullopt, {marked({{PasteboardType::string(), "not a url"}})}},
        {"link that is no absolute URL",
         relativeLink,
         std::nullopt,
         {marked({{PasteboardType::string(), "example.org"}})}},
        {"link without URL", textOnlyLink, std::nullopt, {marked({{PasteboardType::string(), "see example.org"}})}},
        {"empty link", emptyLink, std::nullopt, {marked({{PasteboardType::string(), ""}})}},
        {"colour",
         color,
         std::nullopt,
         {marked({{PasteboardType::string(), "#FF800080"},
                  {PasteboardType::color(), PasteboardCodec::encodeColor(QColor(255, 128, 0, 128))}})}},
        {"colour that does not read", badColor, std::nullopt, {marked({{PasteboardType::string(), "#GG0000"}})}},
        {"colour without hex", textOnlyColor, std::nullopt, {marked({{PasteboardType::string(), "orange"}})}},
        {"files",
         files,
         std::nullopt,
         {marked({{PasteboardType::fileURL(), "file:///tmp/one%20a"},
                  {PasteboardType::string(), "/tmp/one a\n/tmp/50%#x\n/tmp/three"}}),
          fileOnly("file:///tmp/50%25%23x"), fileOnly("file:///tmp/three")}},
        {"one file",
         oneFile,
         std::nullopt,
         {marked({{PasteboardType::fileURL(), "file:///home/u/Bericht%20%C3%BCber.pdf"},
                  {PasteboardType::string(), "/home/u/Bericht \xc3\xbc"
                                             "ber.pdf"}})}},
    };
    // A case without a plainText value runs once for each flag; each run starts from another
    // program's copy, so the written items have to replace it entirely.
    for (const Case& c : cases) {
        for (const bool plainText : {false, true}) {
            if (c.plainText && *c.plainText != plainText) continue;
            SCOPED_TRACE(std::string(c.name) + (plainText ? ", plain text" : ""));
            pasteboard.setItem(earlierCopy());
            EXPECT_TRUE(service->write(c.item, plainText));
            // Comparing the whole item list also shows that nothing of the earlier copy remains.
            EXPECT_EQ(pasteboard.items(), c.expected);
        }
    }
}

// An abridged item holds only the start of its text: the clipboard gets the
// whole content through the completion, or nothing at all.
TEST_F(PasteServiceTest, AbridgedItemsAreWrittenWhole)
{
    // 3008 characters, far beyond the 1024 kept in the abridged copy, so a write made from the
    // abridged text would differ.
    ClipboardItem whole = makeItem(ItemKind::richText);
    whole.plainText = QString(3000, u'w') + QStringLiteral(" the end");
    whole.htmlString = QStringLiteral("<p>") + *whole.plainText + QStringLiteral("</p>");
    whole.rtfData = QByteArray("{\\rtf1 ") + whole.plainText->toUtf8() + '}';
    // The abridged copy keeps the first 1024 characters, has no HTML or RTF, and is flagged; the
    // flag is what makes the service ask for the whole item.
    ClipboardItem abridged = whole;
    abridged.plainText = whole.plainText->left(1024);
    abridged.htmlString.reset();
    abridged.rtfData.reset();
    abridged.abridged = true;

    std::optional<ClipboardItem> completion;
    QList<ClipboardItem> asked;
    PasteContext withCompletion = context(pasteboard, images.path());
    // Records each request and answers with whatever completion holds at the time, so the failure
    // cases below can change the answer between writes.
    withCompletion.completeItem = [&](const ClipboardItem& item) {
        asked << item;
        return completion;
    };
    PasteService completing(withCompletion);

    completion = whole;
    for (const bool plainText : {false, true}) {
        SCOPED_TRACE(plainText ? "plain text" : "rich");
        pasteboard.setItem(earlierCopy());
        asked.clear();
        ASSERT_TRUE(completing.write(abridged, plainText));
        // The service asks once per write and hands over the abridged item unchanged.
        EXPECT_EQ(asked, QList<ClipboardItem>{abridged});
        ASSERT_EQ(pasteboard.items().size(), 1);
        const PasteboardItem& written = pasteboard.items().first();
        // The written text is the completed whole, not the 1024-character start.
        EXPECT_EQ(written.data(PasteboardType::string()), whole.plainText->toUtf8());
        if (plainText) {
            EXPECT_FALSE(written.data(PasteboardType::html()));
            EXPECT_FALSE(written.data(PasteboardType::rtf()));
        } else {
            EXPECT_EQ(written.data(PasteboardType::html()), whole.htmlString->toUtf8());
            EXPECT_EQ(written.data(PasteboardType::rtf()), whole.rtfData);
        }
    }

    // A whole item is written as it is, without asking.
    asked.clear();
    ASSERT_TRUE(completing.write(whole, true));
    EXPECT_TRUE(asked.isEmpty());

    struct Failure {
        const char* name;
        std::optional<ClipboardItem> completion;
        QString logLine;
    };
    // Both failures have to leave the earlier copy untouched: an empty completion counts as
    // unreadable content, and a completion that is still abridged is refused rather than written
    // in part.
    const Failure failures[] = {
        {"content cannot be had", std::nullopt,
         QStringLiteral("Kestrova: the content of item ") + UuidText::format(abridged.id) +
             QStringLiteral(" could not be read; nothing written to the pasteboard")},
        {"completion still abridged", abridged,
         QStringLiteral("Kestrova: item ") + UuidText::format(abridged.id) +
             QStringLiteral(" holds only part of its content; nothing written to the pasteboard")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        completion = f.completion;
        pasteboard.setItem(earlierCopy());
        const qint64 changeCount = pasteboard.changeCount();
        LogCapture log;
        EXPECT_FALSE(completing.write(abridged, false));
        EXPECT_EQ(completing.paste(abridged, false, editor), PasteOutcome::notWritten());
        EXPECT_EQ(pasteboard.changeCount(), changeCount);
        EXPECT_EQ(pasteboard.items(), QList<PasteboardItem>{earlierCopy()});
        // Two identical lines, because write and paste each log once.
        EXPECT_EQ(log.lines(), QStringList(2, f.logLine));
    }
}

TEST_F(PasteServiceTest, ImageItemsCarryTheFileAsPngAndATiff)
{
    // Alpha falls across the width while the colours differ per pixel, so the TIFF check sees
    // partly transparent pixels: pixel (4,2) is rgba(160,120,200,135).
    QImage gradient(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            gradient.setPixel(x, y, qRgba(40 * x, 60 * y, 200, 255 - 30 * x));
    // A two-colour image stored as a 1-bit PNG, as other programs offer
    // them; it reads back as a 1-bit image, whose TIFF must keep the colours.
    auto twoColours = [](QRgb a, QRgb b) {
        // A 1-bit image with a two-entry colour table; (x + y) % 2 lays out a checkerboard, so
        // both entries are used.
        QImage image(6, 4, QImage::Format_Mono);
        image.setColorTable({a, b});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, (x + y) % 2);
        return image;
    };
    const std::pair<const char*, QImage> cases[] = {
        {"gradient with alpha", gradient},
        {"black and white", twoColours(qRgb(0, 0, 0), qRgb(255, 255, 255))},
        {"red and blue", twoColours(qRgb(220, 20, 30), qRgb(10, 40, 200))},
        {"white and grey", twoColours(qRgb(255, 255, 255), qRgb(128, 128, 128))},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        const ClipboardItem item = imageItem(image);
        ASSERT_TRUE(item.imageFileName);
        QByteArray png = imageFile(*item.imageFileName);
        QBuffer pngBuffer(&png);
        // The fixture's PNG has to decode to the source's format, so the 1-bit cases really hand
        // the service a 1-bit image.
        EXPECT_EQ(QImageReader(&pngBuffer).imageFormat(), image.format()) << "the fixture's PNG";
        // Images ignore the plain-text flag: both passes write the same marker, PNG and TIFF.
        for (const bool plainText : {false, true}) {
            ASSERT_TRUE(service->write(item, plainText));
            ASSERT_EQ(pasteboard.items().size(), 1);
            const PasteboardItem& written = pasteboard.items().first();
            EXPECT_EQ(written.types(), (QStringList{KestrovaConstants::selfMarkerType(), PasteboardType::png(),
                                                    PasteboardType::tiff()}));
            EXPECT_EQ(written.data(PasteboardType::png()), imageFile(*item.imageFileName)); // the file, unchanged
            // A missing TIFF becomes empty bytes, which the reader then fails to decode, so the
            // test fails with the reader's error rather than on value().
            QByteArray tiff = written.data(PasteboardType::tiff()).value_or(QByteArray());
            QBuffer buffer(&tiff);
            QImageReader reader(&buffer, "tiff");
            const QImage decoded = reader.read();
            ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
            ASSERT_EQ(decoded.size(), image.size());
            // Same pixels; TIFF keeps alpha premultiplied, which may round colours by one.
            const QImage pixels = decoded.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Alpha has to match exactly, while each colour channel may differ by one for
                    // the premultiplied rounding.
                    const QRgb got = pixels.pixel(x, y), want = image.pixel(x, y);
                    EXPECT_EQ(qAlpha(got), qAlpha(want)) << x << ',' << y;
                    EXPECT_NEAR(qRed(got), qRed(want), 1) << x << ',' << y;
                    EXPECT_NEAR(qGreen(got), qGreen(want), 1) << x << ',' << y;
                    EXPECT_NEAR(qBlue(got), qBlue(want), 1) << x << ',' << y;
                }
            }
        }
    }
}

TEST_F(PasteServiceTest, WriteThatCannotCompleteLeavesTheClipboardAlone)
{
    // A valid image saved beside the broken ones shows at the end that the failures come from the
    // items, not from the folder or the fakes.
    const ClipboardItem goodImage = imageItem(QImage(2, 2, QImage::Format_RGB32));
    ClipboardItem missingImage = goodImage;
    // A well-formed file name with no file behind it.
    missingImage.imageFileName = QStringLiteral("0A1B2C3D-0000-0000-0000-000000000000.png");
    ClipboardItem unnamedImage = makeItem(ItemKind::image);
    ClipboardItem unsafeImage = makeItem(ItemKind::image);
    // A name that would leave the image folder; the service reports it as missing, as the expected
    // line shows.
    unsafeImage.imageFileName = QStringLiteral("../outside.png");
    ClipboardItem garbageImage = makeItem(ItemKind::image);
    garbageImage.imageFileName = QStringLiteral("garbage.png");
    {
        // The QFile goes out of scope at the end of the block, so its bytes are written out before
        // the service reads them.
        QFile garbage(images.filePath(*garbageImage.imageFileName));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not an image");
    }
    // A file item with text but no paths; its text also lets the log check below look for leaked
    // content.
    ClipboardItem noFiles = makeItem(ItemKind::file);
    noFiles.plainText = QStringLiteral("secret words");
    ClipboardItem text = makeItem(ItemKind::text);
    text.plainText = QStringLiteral("secret words");
    // This service has no way to complete an abridged item.
    ClipboardItem abridged = makeItem(ItemKind::text);
    abridged.plainText = QStringLiteral("secret words, only the start");
    abridged.abridged = true;

    struct Case {
        const char* name;
        ClipboardItem item;
        bool refusingPasteboard;
        QString logLine;
    };
    // Every case is refused before anything touches the pasteboard, each with its own log line; a
    // missing, unreadable or outside image file is reported as missing by name, and a refusing
    // pasteboard is reported by item id.
    const Case cases[] = {
        {"image file missing", missingImage, false,
         QStringLiteral("Kestrova: image file 0A1B2C3D-0000-0000-0000-000000000000.png is missing; nothing written to "
                        "the pasteboard")},
        {"image without file", unnamedImage, false,
         QStringLiteral("Kestrova: image item ") + UuidText::format(unnamedImage.id) +
             QStringLiteral(" has no image file; nothing written to the pasteboard")},
        {"image name outside the folder", unsafeImage, false,
         QStringLiteral("Kestrova: image file ../outside.png is missing; nothing written to the pasteboard")},
        {"image file that is no image", garbageImage, false,
         QStringLiteral("Kestrova: image file garbage.png is missing; nothing written to the pasteboard")},
        {"file item without paths", noFiles, false,
         QStringLiteral("Kestrova: file item ") + UuidText::format(noFiles.id) +
             QStringLiteral(" has no file paths; nothing written to the pasteboard")},
        {"abridged item without a completion", abridged, false,
         QStringLiteral("Kestrova: the content of item ") + UuidText::format(abridged.id) +
             QStringLiteral(" could not be read; nothing written to the pasteboard")},
        {"clipboard refuses the write", text, true,
         QStringLiteral("Kestrova: failed to write item ") + UuidText::format(text.id) +
             QStringLiteral(" to the pasteboard")},
    };
    // Counts copy announcements; no failed item may cause one.
    QSignalSpy copied(&AppNotifications::shared(), &AppNotifications::kestrovaDidCopyItem);
    // A frontmost application is present, so a paste that fails here fails because of the item,
    // not for lack of a target.
    workspace.frontmost = browser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.setRefusesWrites(c.refusingPasteboard);
        pasteboard.setItem(earlierCopy());
        const qint64 changeCount = pasteboard.changeCount();
        LogCapture log;

        // All three entry points run for each item and each logs the same line once, hence three
        // lines below.
        EXPECT_FALSE(service->write(c.item, false));
        EXPECT_FALSE(service->copyToPasteboard(c.item, false));
        EXPECT_EQ(service->paste(c.item, false, editor), PasteOutcome::notWritten());
        // Running the scheduler shows that no keystroke or activation was left pending.
        scheduler.advance(1000);

        EXPECT_EQ(pasteboard.changeCount(), changeCount); // not even cleared
        EXPECT_EQ(pasteboard.items(), QList<PasteboardItem>{earlierCopy()});
        EXPECT_EQ(log.lines(), QStringList(3, c.logLine));
        // The text items hold the word secret; no log line may contain it, so failures never log
        // content.
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(QLatin1String("secret")));
        EXPECT_EQ(copied.count(), 0);
        EXPECT_TRUE(workspace.activations.isEmpty());
        EXPECT_EQ(keystrokes.chordsRequested, 0);
    }
    // The good image next to them writes.
    pasteboard.setRefusesWrites(false);
    EXPECT_TRUE(service->write(goodImage, false));
}

TEST_F(PasteServiceTest, CopyAnnouncesTheItemAndPasteDoesNot)
{
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = QStringLiteral("copied");
    QSignalSpy copied(&AppNotifications::shared(), &AppNotifications::kestrovaDidCopyItem);

    // copyToPasteboard writes the item and announces it once, with the item itself as the signal
    // argument, but neither activates an application nor sends a keystroke.
    EXPECT_TRUE(service->copyToPasteboard(item, true));
    ASSERT_EQ(copied.count(), 1);
    EXPECT_EQ(copied.first().first().value<ClipboardItem>(), item);
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("copied"));
    EXPECT_EQ(keystrokes.chordsRequested, 0);
    EXPECT_TRUE(workspace.activations.isEmpty());

    workspace.frontmost = editor;
    // With no remembered target the frontmost editor is used; paste sends no further announcement,
    // even after its keystroke has run.
    EXPECT_EQ(service->paste(item, false, std::nullopt), PasteOutcome::pasted(editor));
    scheduler.advance(PasteService::keystrokeDelayMs);
    EXPECT_EQ(copied.count(), 1);
}

TEST_F(PasteServiceTest, TargetChoice)
{
    struct Case {
        const char* name;
        std::optional<RunningApplication> targetApp;
        bool targetTerminated;
        std::optional<RunningApplication> frontmost;
        std::optional<RunningApplication> expected; // nothing: no target
    };
    // The remembered application wins unless it has quit or is the program itself; then the
    // frontmost one is used, unless that too is the program itself, which leaves no target. The
    // item is written in every case.
    const Case cases[] = {
        {"the remembered application", editor, false, browser, editor},
        {"the remembered application, already in front", editor, false, editor, editor},
        {"remembered one quit: the frontmost", editor, true, browser, browser},
        {"remembered one is Kestrova: the frontmost", kestrova, false, browser, browser},
        {"none remembered: the frontmost", std::nullopt, false, browser, browser},
        {"remembered one quit, Kestrova in front", editor, true, kestrova, std::nullopt},
        {"only Kestrova", kestrova, false, kestrova, std::nullopt},
        {"nothing at all", std::nullopt, false, std::nullopt, std::nullopt},
    };
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = QStringLiteral("pasted");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.frontmost = c.frontmost;
        workspace.terminatedProcesses.clear();
        // A pid in terminatedProcesses is how the fake workspace reports that an application has
        // quit.
        if (c.targetTerminated) workspace.terminatedProcesses.insert(c.targetApp->processIdentifier);
        workspace.activations.clear();
        keystrokes.chordsRequested = 0;
        pasteboard.setItem(earlierCopy());
        LogCapture log;

        const PasteOutcome outcome = service->paste(item, false, c.targetApp);
        scheduler.advance(PasteService::keystrokeDelayMs);

        EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("pasted")); // written either way
        if (c.expected) {
            EXPECT_EQ(outcome, PasteOutcome::pasted(*c.expected));
            // An application already in front is not activated again; any other target is
            // activated exactly once.
            const bool wasInFront = c.frontmost == c.expected;
            EXPECT_EQ(workspace.activations, wasInFront ? QList<RunningApplication>{} : QList{*c.expected});
            EXPECT_EQ(keystrokes.chordsRequested, 1);
            EXPECT_TRUE(log.lines().isEmpty());
        } else {
            EXPECT_EQ(outcome, PasteOutcome::copyOnly(CopyOnlyReason::noTarget()));
            EXPECT_TRUE(workspace.activations.isEmpty());
            EXPECT_EQ(keystrokes.chordsRequested, 0);
            EXPECT_EQ(log.lines(), QStringList{noPasteTarget});
        }
    }
}

// The keystroke waits for the target to come forward, and no longer than
// the delay: it goes to whatever has the focus by then.
TEST_F(PasteServiceTest, KeystrokeFollowsOnceTheTargetIsInFrontOrAfterTheDelay)
{
    struct Case {
        const char* name;
        std::optional<RunningApplication> frontmost;
        bool activationChangesFrontmost;
        // Activations announced, each after the time given.
        QList<std::pair<int, RunningApplication>> announced;
        int expectedAfterMs;
    };
    // Times run from the start of the paste. With activationChangesFrontmost set, the fake brings
    // the target forward at once and the keystroke goes on the next scheduler turn. Otherwise the
    // service waits for an activation of the target itself, ignoring other applications, and falls
    // back to keystrokeDelayMs (120) when none comes in time, as the 200 ms case shows.
    const Case cases[] = {
        {"already in front: on the next turn", editor, true, {}, 0},
        {"comes forward when asked: on the next turn", browser, true, {}, 0},
        {"comes forward 30 ms later", browser, false, {{30, editor}}, 30},
        {"another application comes forward first", browser, false, {{10, browser}, {20, editor}}, 20},
        {"never comes forward: after the delay", browser, false, {}, PasteService::keystrokeDelayMs},
        {"comes forward too late: after the delay", browser, false, {{200, editor}}, PasteService::keystrokeDelayMs},
    };
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = QStringLiteral("x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.frontmost = c.frontmost;
        workspace.activationChangesFrontmost = c.activationChangesFrontmost;
        keystrokes.chordsRequested = 0;
        const qint64 start = scheduler.elapsedMs();
        EXPECT_EQ(service->paste(item, false, editor), PasteOutcome::pasted(editor));
        EXPECT_EQ(keystrokes.chordsRequested, 0) << "never during the paste itself";
        std::optional<qint64> sentAfter;
        // Records the elapsed time at the first keystroke only; the count check after the loops
        // catches any second one.
        auto note = [&] {
            if (!sentAfter && keystrokes.chordsRequested > 0) sentAfter = scheduler.elapsedMs() - start;
        };
        // runDue without advancing time catches work queued for the next turn, which is what the 0
        // ms cases expect.
        scheduler.runDue();
        note();
        for (const auto& [afterMs, application] : c.announced) {
            // Advances one millisecond at a time up to each announcement, noting after every step,
            // so a keystroke sent early is timed exactly.
            for (qint64 now = scheduler.elapsedMs() - start; now < afterMs; ++now) {
                scheduler.advance(1);
                note();
            }
            emit activations.didActivateApplication(application);
            scheduler.runDue();
            note();
        }
        // 400 ms is well past the 120 ms delay, so any pending keystroke has fired by now and a
        // second one would show in the count.
        for (int i = 0; i < 400; ++i) {
            scheduler.advance(1);
            note();
        }
        EXPECT_EQ(keystrokes.chordsRequested, 1) << "once";
        EXPECT_EQ(sentAfter, c.expectedAfterMs);
    }

    // A service that goes away takes its pending keystroke with it.
    workspace.frontmost = browser;
    workspace.activationChangesFrontmost = false;
    keystrokes.chordsRequested = 0;
    // The service is destroyed while its keystroke is pending; neither the later activation nor
    // the delay may then send one.
    service->paste(item, false, editor);
    service.reset();
    emit activations.didActivateApplication(editor);
    scheduler.advance(PasteService::keystrokeDelayMs);
    EXPECT_EQ(keystrokes.chordsRequested, 0);
    // Pins the delay that the cases above assume.
    EXPECT_EQ(PasteService::keystrokeDelayMs, 120);
}

// A terminal takes Ctrl+Shift+V, every other application Ctrl+V; what the
// paste came to is told once the keystroke went, or could not go.
TEST_F(PasteServiceTest, TheKeystrokeFitsTheTargetAndThePasteSettlesOnceItWent)
{
    // isTerminal is what selects Ctrl+Shift+V over Ctrl+V.
    RunningApplication terminal = app(303, "xfce4-terminal", 44);
    terminal.isTerminal = true;
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = QStringLiteral("x");
    ClipboardItem unreadable = makeItem(ItemKind::text);
    unreadable.abridged = true; // and no completion to make it whole
    const QString gone =
        QStringLiteral("Kestrova: the paste target is gone; item copied but the paste keystroke was not sent");
    struct Case {
        const char* name;
        ClipboardItem item;
        std::optional<RunningApplication> target;
        // The target quits once the paste has returned, before its keystroke.
        bool quitsAfterThePaste;
        KeystrokeSender::Result keystroke;
        std::vector<PasteChord> chords;
        PasteOutcome settled;
        bool settledDuringThePaste;
        QStringList log;
    };
    // The outcome is reported through the callback exactly once: after the keystroke is attempted
    // when a target was found, or during the paste itself when nothing can be written or no target
    // exists. A target that quits before its keystroke turns the result into copy-only with no
    // target, and key events that cannot be made turn it into copy-only with the granted status.
    const Case cases[] = {
        {"an editor: Ctrl+V",
         item,
         editor,
         false,
         KeystrokeSender::Result::sent,
         {PasteChord::controlV},
         PasteOutcome::pasted(editor),
         false,
         {}},
        {"a terminal: Ctrl+Shift+V",
         item,
         terminal,
         false,
         KeystrokeSender::Result::sent,
         {PasteChord::controlShiftV},
         PasteOutcome::pasted(terminal),
         false,
         {}},
        {"the target quits before its keystroke",
         item,
         editor,
         true,
         KeystrokeSender::Result::sent,
         {},
         PasteOutcome::copyOnly(CopyOnlyReason::noTarget()),
         false,
         {gone}},
        {"the keystroke cannot be made",
         item,
         editor,
         false,
         KeystrokeSender::Result::eventsUnavailable,
         {PasteChord::controlV},
         PasteOutcome::copyOnly(CopyOnlyReason::accessibility(AccessibilityStatus::granted())),
         false,
         {QStringLiteral("Kestrova: could not create the paste key events")}},
        {"no target",
         item,
         kestrova,
         false,
         KeystrokeSender::Result::sent,
         {},
         PasteOutcome::copyOnly(CopyOnlyReason::noTarget()),
         true,
         {noPasteTarget}},
        {"nothing written",
         unreadable,
         editor,
         false,
         KeystrokeSender::Result::sent,
         {},
         PasteOutcome::notWritten(),
         true,
         {QStringLiteral("Kestrova: the content of item ") + UuidText::format(unreadable.id) +
          QStringLiteral(" could not be read; nothing written to the pasteboard")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.frontmost = c.target;
        workspace.terminatedProcesses.clear();
        keystrokes.result = c.keystroke;
        keystrokes.chords.clear();
        LogCapture log;
        QList<PasteOutcome> settled;

        // The callback collects every outcome, so the checks can tell a single report from none or
        // from two.
        service->paste(c.item, false, c.target, [&](const PasteOutcome& outcome) { settled << outcome; });
        EXPECT_EQ(settled.size(), c.settledDuringThePaste ? 1 : 0);
        // Terminating the target after paste returns places the quit between the write and the
        // delayed keystroke.
        if (c.quitsAfterThePaste) workspace.terminatedProcesses.insert(c.target->processIdentifier);
        scheduler.advance(PasteService::keystrokeDelayMs);

        EXPECT_EQ(keystrokes.chords, c.chords);
        EXPECT_EQ(settled, QList{c.settled}) << "told once";
        EXPECT_EQ(log.lines(), c.log);
    }
}

TEST_F(PasteServiceTest, KeystrokeFailuresAreLogged)
{
    // Each failed result of the keystroke sender has its own log line; paste still returns pasted,
    // because the keystroke runs only after it has returned.
    const std::pair<KeystrokeSender::Result, QString> cases[] = {
        {KeystrokeSender::Result::sourceUnavailable,
         QStringLiteral("Kestrova: could not reach the X server's XTEST extension for the paste keystroke")},
        {KeystrokeSender::Result::eventsUnavailable, QStringLiteral("Kestrova: could not create the paste key events")},
    };
    ClipboardItem item = makeItem(ItemKind::text);
    for (const auto& [result, line] : cases) {
        keystrokes.result = result;
        LogCapture log;
        EXPECT_EQ(service->paste(item, false, editor), PasteOutcome::pasted(editor));
        scheduler.advance(PasteService::keystrokeDelayMs);
        EXPECT_EQ(log.lines(), QStringList{line});
    }
}

TEST_F(PasteServiceTest, UntrustedPasteCopiesOnlyWithTheStatus)
{
    // Without trust the paste still writes and brings the target forward, but it schedules no
    // keystroke.
    trust.trusted = false;
    struct Case {
        const char* name;
        std::optional<QString> rememberedBuild;
        AccessibilityStatus expected;
    };
    const Case cases[] = {
        {"never trusted", std::nullopt, AccessibilityStatus::notGranted()},
        {"another build held the permission", QStringLiteral("0.9 (7)"), AccessibilityStatus::stale("0.9 (7)")},
    };
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = QStringLiteral("copy only");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.frontmost = browser;
        // The remembered build decides between notGranted and stale: no value means never trusted,
        // while a value means another build held the permission, and its text is carried in the
        // status.
        defaults.set(AccessibilityBookkeeping::trustedBuildKey(),
                     c.rememberedBuild ? QVariant(*c.rememberedBuild) : QVariant());
        workspace.activations.clear();
        LogCapture log;

        const PasteOutcome outcome = service->paste(item, false, editor);
        // Ten times the delay, to show that no keystroke was merely late.
        scheduler.advance(10 * PasteService::keystrokeDelayMs);

        EXPECT_EQ(outcome, PasteOutcome::copyOnly(CopyOnlyReason::accessibility(c.expected)));
        EXPECT_EQ(workspace.activations, QList{editor}); // brought forward all the same
        EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("copy only"));
        // Nothing may be left waiting on the scheduler.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
        EXPECT_EQ(keystrokes.chordsRequested, 0);
        EXPECT_EQ(log.lines(), QStringList{notTrusted});
    }
}

TEST_F(PasteServiceTest, PasteReadsTheStatusFromTheStandardDefaults)
{
    // Trusted at paste time: the build is remembered where the bookkeeping keeps it.
    identity.buildDescription = QStringLiteral("3.1 (40)");
    ClipboardItem item = makeItem(ItemKind::text);
    // A trusted paste stores the current build description under the bookkeeping key in the
    // defaults, and accessibilityStatus then reports granted.
    service->paste(item, false, editor);
    EXPECT_EQ(defaults.string(AccessibilityBookkeeping::trustedBuildKey()), QStringLiteral("3.1 (40)"));
    EXPECT_EQ(service->accessibilityStatus(), AccessibilityStatus::granted());
}
