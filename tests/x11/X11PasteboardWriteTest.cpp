// Writing through the X11 pasteboard, as other programs see it, and reading
// Kestrova's own clipboard back.
#include "Core/Models/KestrovaConstants.h"
#include "Platform/PasteboardCodec.h"
#include "Platform/X11/X11Pasteboard.h"
#include "X11TestSupport.h"

#include "support/ImageBytes.h"
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

using namespace X11TestSupport;

namespace {

using TestImages::encoded;

// A fresh item carrying Kestrova's self marker with the value "Kestrova". Other programs see it
// under the com.kestrova.self target.
PasteboardItem markedItem()
{
    PasteboardItem item;
    item.setString(KestrovaConstants::selfMarkerType(), QStringLiteral("Kestrova"));
    return item;
}

// Asks for one target through xclip. A failing xclip is reported, but its output is still
// returned, so the comparison that follows shows what came back.
QByteArray clipboardData(const QString& target)
{
    const Finished read = readClipboard(target);
    EXPECT_EQ(read.exitCode, 0) << target.toStdString();
    return read.output;
}

} // namespace

TEST(X11PasteboardWriteTest, EveryWrittenTypeReachesOtherPrograms)
{
    X11Pasteboard pasteboard;
    PasteboardItem item = markedItem();
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \U0001F600");
    item.setString(PasteboardType::string(), text);
    item.setData(PasteboardType::rtf(), "{\\rtf1\\ansi Gr\\'fc\\'dfe}");
    item.setString(PasteboardType::html(), QStringLiteral("<b>Gr\u00fc\u00dfe</b>"));
    // Every target below is read by a separate xclip process while this process serves the
    // clipboard.
    ASSERT_TRUE(pasteboard.write({item}));

    // xclip prints the TARGETS list one name per line.
    const QList<QByteArray> targets = clipboardData(QStringLiteral("TARGETS")).split('\n');
    // One string is offered under three text targets and the RTF under two, so readers that know
    // only one of the names still find it.
    for (const char* target : {"com.kestrova.self", "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "text/rtf",
                               "application/rtf", "text/html"}) {
        EXPECT_TRUE(targets.contains(target)) << target;
    }
    EXPECT_EQ(clipboardData(QStringLiteral("com.kestrova.self")), QByteArray("Kestrova"));
    // The string is served as UTF-8 bytes.
    EXPECT_EQ(clipboardData(QStringLiteral("UTF8_STRING")), text.toUtf8());
    EXPECT_EQ(clipboardData(QStringLiteral("text/plain;charset=utf-8")), text.toUtf8());
    EXPECT_EQ(clipboardData(QStringLiteral("text/rtf")), *item.data(PasteboardType::rtf()));
    EXPECT_EQ(clipboardData(QStringLiteral("application/rtf")), *item.data(PasteboardType::rtf()));
    EXPECT_EQ(clipboardData(QStringLiteral("text/html")), QStringLiteral("<b>Gr\u00fc\u00dfe</b>").toUtf8());
}

TEST(X11PasteboardWriteTest, ImagesColoursAndLinks)
{
    X11Pasteboard pasteboard;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(1, 2, 3, 200));
    PasteboardItem picture = markedItem();
    // Both encodings are stored as given and must come back byte for byte.
    picture.setData(PasteboardType::png(), encoded(image, "PNG"));
    picture.setData(PasteboardType::tiff(), encoded(image, "TIFF"));
    ASSERT_TRUE(pasteboard.write({picture}));
    EXPECT_EQ(clipboardData(QStringLiteral("image/png")), *picture.data(PasteboardType::png()));
    EXPECT_EQ(clipboardData(QStringLiteral("image/tiff")), *picture.data(PasteboardType::tiff()));

    PasteboardItem colour = markedItem();
    colour.setString(PasteboardType::string(), QStringLiteral("#FF800080"));
    colour.setData(PasteboardType::color(), PasteboardCodec::encodeColor(QColor(255, 128, 0, 128)));
    ASSERT_TRUE(pasteboard.write({colour}));
    const std::optional<QColor> served =
        PasteboardCodec::decodeColor(clipboardData(QStringLiteral("application/x-color")));
    ASSERT_TRUE(served);
    // Compared as packed RGBA, so all four channels must survive: 255, 128, 0, 128.
    EXPECT_EQ(served->rgba(), QColor(255, 128, 0, 128).rgba());
    // The colour's text form is served beside it, unchanged.
    EXPECT_EQ(clipboardData(QStringLiteral("UTF8_STRING")), QByteArray("#FF800080"));

    PasteboardItem link = markedItem();
    link.setString(PasteboardType::string(), QStringLiteral("https://example.org/a b"));
    // The URL keeps its percent-encoded form, while the string keeps the space.
    link.setString(PasteboardType::url(), QStringLiteral("https://example.org/a%20b"));
    ASSERT_TRUE(pasteboard.write({link}));
    // The URL goes out as a one-line URI list ending in CRLF.
    EXPECT_EQ(clipboardData(QStringLiteral("text/uri-list")), QByteArray("https://example.org/a%20b\r\n"));
    EXPECT_EQ(clipboardData(QStringLiteral("UTF8_STRING")), QByteArray("https://example.org/a b"));
}

TEST(X11PasteboardWriteTest, FileItemsJoinOneUriList)
{
    X11Pasteboard pasteboard;
    PasteboardItem first = markedItem();
    first.setString(PasteboardType::fileURL(), QStringLiteral("file:///tmp/one%20a"));
    first.setString(PasteboardType::string(), QStringLiteral("/tmp/one a\n/tmp/two\n/tmp/three"));
    // Only the first item carries the marker and a string. The other two give one file URL each.
    PasteboardItem second, third;
    second.setString(PasteboardType::fileURL(), QStringLiteral("file:///tmp/two"));
    third.setString(PasteboardType::fileURL(), QStringLiteral("file:///tmp/three"));
    ASSERT_TRUE(pasteboard.write({first, second, third}));

    // The items' file URLs are joined in item order into one URI list, each line ending in CRLF.
    EXPECT_EQ(clipboardData(QStringLiteral("text/uri-list")),
              QByteArray("file:///tmp/one%20a\r\nfile:///tmp/two\r\nfile:///tmp/three\r\n"));
    // The same URLs in the copied-files format: "copy", then one URL per line with no trailing
    // newline.
    EXPECT_EQ(clipboardData(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///tmp/one%20a\nfile:///tmp/two\nfile:///tmp/three"));
    // Only the first item's string is served as text.
    EXPECT_EQ(clipboardData(QStringLiteral("UTF8_STRING")), QByteArray("/tmp/one a\n/tmp/two\n/tmp/three"));
    EXPECT_EQ(clipboardData(QStringLiteral("com.kestrova.self")), QByteArray("Kestrova"));
    // Reading back in-process gives all three files, not just the first item's.
    EXPECT_EQ(pasteboard.fileURLs().size(), 3);
}

TEST(X11PasteboardWriteTest, OwnContentsAreReadInProcess)
{
    // Asking our own process over X would wait out the deadline and read
    // nothing: correct answers here mean the reads stayed in-process.
    X11Pasteboard pasteboard;
    // Baseline before our own write.
    const qint64 start = pasteboard.changeCount();
    PasteboardItem item = markedItem();
    item.setString(PasteboardType::string(), QStringLiteral("mine"));
    ASSERT_TRUE(pasteboard.write({item}));
    const qint64 written = pasteboard.changeCount();
    EXPECT_NE(written, start); // our own write is a change like any other
    // Types list the marker first, then the string.
    EXPECT_EQ(pasteboard.types(), (QStringList{KestrovaConstants::selfMarkerType(), PasteboardType::string()}));
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("mine"));
    EXPECT_FALSE(pasteboard.readTimedOut());

    // Copies made elsewhere in Kestrova (a text field's Copy) too.
    QGuiApplication::clipboard()->setText(QStringLiteral("from a text field"));
    // A copy made through Qt's clipboard in this process also moves the count and is read without
    // going over X.
    EXPECT_NE(pasteboard.changeCount(), written);
    // That copy carries no self marker, so only the string is listed.
    EXPECT_EQ(pasteboard.types(), QStringList{PasteboardType::string()});
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("from a text field"));
    EXPECT_FALSE(pasteboard.readTimedOut());
}

TEST(X11PasteboardWriteTest, ClearThenAnotherOwnerTakesOver)
{
    X11Pasteboard pasteboard;
    PasteboardItem item = markedItem();
    item.setString(PasteboardType::string(), QStringLiteral("ours"));
    ASSERT_TRUE(pasteboard.write({item}));
    const qint64 written = pasteboard.changeCount();
    // Clearing counts as a change and leaves no types behind.
    pasteboard.clear();
    EXPECT_NE(pasteboard.changeCount(), written);
    EXPECT_TRUE(pasteboard.types().isEmpty());

    const qint64 cleared = pasteboard.changeCount();
    RunningProgram xclip(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                   QStringLiteral("clipboard"), QStringLiteral("-i")});
    xclip.feed("theirs");
    // The change count is the only signal that xclip has taken over from the cleared clipboard.
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != cleared; }));
    EXPECT_EQ(pasteboard.types(), QStringList{PasteboardType::string()});
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("theirs"));
    // Qt learns that it lost ownership only by handling an event, so the wait spins the event
    // loop.
    EXPECT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
}

TEST(X11PasteboardWriteTest, WritesAfterAnotherProgramsNewerCopy)
{
    // Qt stamps its claim with the time of the last event it handled. Here
    // another program takes the clipboard and Qt handles nothing before the
    // next write, so that stamp is older than the other program's.
    X11Pasteboard pasteboard;
    PasteboardItem first = markedItem();
    first.setString(PasteboardType::string(), QStringLiteral("first"));
    ASSERT_TRUE(pasteboard.write({first}));

    // Baseline before xclip claims the clipboard.
    const qint64 before = pasteboard.changeCount();
    RunningProgram xclip(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                   QStringLiteral("clipboard"), QStringLiteral("-i")});
    xclip.feed("newer");
    const QDeadlineTimer deadline(5000);
    // A plain sleep so that Qt handles no event while xclip takes over. The change must be seen
    // without the event loop.
    while (pasteboard.changeCount() == before && !deadline.hasExpired())
        QThread::msleep(10); // no event loop
    // The newer copy is read from xclip before this process writes again.
    ASSERT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("newer"));

    PasteboardItem second = markedItem();
    second.setString(PasteboardType::string(), QStringLiteral("second"));
    // The write must still succeed even though Qt's claim time is older than xclip's.
    ASSERT_TRUE(pasteboard.write({second}));
    // Other programs now get our text and the marker, so the claim took effect.
    EXPECT_EQ(clipboardData(QStringLiteral("UTF8_STRING")), QByteArray("second"));
    EXPECT_EQ(clipboardData(QStringLiteral("com.kestrova.self")), QByteArray("Kestrova"));
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("second"));
}
