// What a dragged card offers, and the file name it suggests, by kind.
#include "UI/Shelf/Cards/CardDragData.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"
#include "support/QtPrinters.h"

#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A bare item of the given kind, optionally filled in by a callback; every other field keeps its
// default.
ClipboardItem itemOf(ItemKind kind, const std::function<void(ClipboardItem&)>& fill = {})
{
    ClipboardItem item;
    item.kind = kind;
    if (fill) fill(item);
    return item;
}

// An item whose only content is its plain text.
ClipboardItem textOf(ItemKind kind, const QString& text)
{
    return itemOf(kind, [&](ClipboardItem& item) { item.plainText = text; });
}

} // namespace

TEST(CardDragDataTest, SuggestedNameByKind)
{
    // Eight UTF-16 code units and five code points, but one character, so cutting by code units or
    // code points would split it.
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"); // one character
    const QString devanagari = QStringLiteral("\u0915\u093E");                           // "का", one character
    struct Case {
        const char* name;
        ClipboardItem item;
        QString expected;
    };
    const Case cases[] = {
        {"image: its file name", itemOf(ItemKind::image, [](ClipboardItem& i) { i.imageFileName = "AB-12.png"; }),
         QStringLiteral("AB-12.png")},
        {"image with a thumbnail only: still Image.png",
         itemOf(ItemKind::image, [](ClipboardItem& i) { i.thumbFileName = "AB-12-thumb.png"; }),
         QStringLiteral("Image.png")},
        {"image without names, whose content falls back to text",
         itemOf(ItemKind::image, [](ClipboardItem& i) { i.plainText = QStringLiteral("caption"); }),
         QStringLiteral("Image.png")},
        {"link: its host without www.",
         itemOf(ItemKind::link, [](ClipboardItem& i) { i.urlString = "https://www.Example.org/a/b?c=1"; }),
         QStringLiteral("Example.org")},
        {"link without a host", itemOf(ItemKind::link, [](ClipboardItem& i) { i.urlString = "not a url"; }),
         QStringLiteral("Link")},
        {"file: the first path's last component",
         itemOf(ItemKind::file,
                [](ClipboardItem& i) {
                    // Only the first of the two paths counts, and the space in its name is kept.
                    i.fileURLPaths = {"/home/u/Report 2.pdf", "/tmp/other"};
                }),
         QStringLiteral("Report 2.pdf")},
        {"file: a folder's path ending in a slash",
         itemOf(ItemKind::file, [](ClipboardItem& i) { i.fileURLPaths = {"/home/u/Photos/"}; }),
         QStringLiteral("Photos")},
        {"file: the root", itemOf(ItemKind::file, [](ClipboardItem& i) { i.fileURLPaths = {"/"}; }),
         QStringLiteral("/")},
        {"file without paths", itemOf(ItemKind::file, [](ClipboardItem& i) { i.plainText = QStringLiteral("text"); }),
         QStringLiteral("File")},
        {"colour: its hex", itemOf(ItemKind::color, [](ClipboardItem& i) { i.colorHex = "#FF8800"; }),
         QStringLiteral("#FF8800")},
        {"colour without hex",
         itemOf(ItemKind::color, [](ClipboardItem& i) { i.plainText = QStringLiteral("orange"); }),
         QStringLiteral("Color")},
        {"short text: all of it", textOf(ItemKind::text, QStringLiteral("Meeting notes")),
         QStringLiteral("Meeting notes")},
        {"text of 41 characters: the first 40", textOf(ItemKind::text, QString(40, u'a') + u'b'), QString(40, u'a')},
        {"rich text: its plain text's start", textOf(ItemKind::richText, QString(50, u'r')), QString(40, u'r')},
        {"characters, not code units: a family emoji is one",
         textOf(ItemKind::text, QString(39, u'a') + family + QStringLiteral("zz")), QString(39, u'a') + family},
        {"a spacing mark belongs to its letter", textOf(ItemKind::text, devanagari.repeated(45)),
         devanagari.repeated(40)},
        {"empty text: the empty name", textOf(ItemKind::text, QString()), QString()},
        {"no text at all", itemOf(ItemKind::text), QStringLiteral("Text")},
        {"rich text without text", itemOf(ItemKind::richText), QStringLiteral("Text")},
    };
    // Each failure streams its case's name.
    for (const Case& c : cases)
        EXPECT_EQ(CardDragData::suggestedDragName(c.item), c.expected) << c.name;
}

// A card of files offers its first file alone, as text and as a file URL:
// the README says so, and a paste gives them all.
TEST(CardDragDataTest, AFileCardOffersItsFirstFile)
{
    struct Case {
        const char* name;
        QStringList paths;
        QList<QUrl> urls;
        QString text;
    };
    const Case cases[] = {
        {"one file", {"/home/u/Report 2.pdf"}, {QUrl::fromLocalFile("/home/u/Report 2.pdf")}, "/home/u/Report 2.pdf"},
        {"two files: the first", {"/tmp/a.txt", "/tmp/b.txt"}, {QUrl::fromLocalFile("/tmp/a.txt")}, "/tmp/a.txt"},
        {"no paths: the text", {}, {}, "notes"},
    };
    for (const Case& c : cases) {
        // Every card also carries the text "notes", so the case without paths shows the text
        // fallback.
        const ClipboardItem item = itemOf(ItemKind::file, [&](ClipboardItem& i) {
            i.fileURLPaths = c.paths;
            i.plainText = QStringLiteral("notes");
        });
        // The test takes ownership of the returned mime data through unique_ptr. The second
        // argument is passed empty.
        const std::unique_ptr<CardMimeData> data(CardDragData::make(item, QString()));
        // With paths, both the URLs and the text carry only the first file. With none, the URL
        // list is empty and the text is the item's plain text.
        EXPECT_EQ(data->urls(), c.urls) << c.name;
        EXPECT_EQ(data->text(), c.text) << c.name;
    }
}
