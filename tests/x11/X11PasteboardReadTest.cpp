// Reading other programs' clipboard offers through the X11 pasteboard.
#include "../helpers/ClipboardOwnerContent.h"
#include "Core/Models/ColorHex.h"
#include "Core/Models/KestrovaConstants.h"
#include "Platform/PasteboardCodec.h"
#include "Platform/X11/X11Pasteboard.h"
#include "X11TestSupport.h"
#include "support/ImageBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace X11TestSupport;

namespace {

// Fixture for tests that put another program in charge of the CLIPBOARD selection and read its
// offers through one shared reader. Each new owner is waited for by its effect on the reader's
// change count, and the previous owner is dropped only afterwards.
class X11PasteboardReadTest : public ::testing::Test {
  protected:
    // Starts clipboard_owner in a mode and waits until it owns the clipboard.
    // The previous owner stays until then: its exit would count as a change.
    void ownWithHelper(const QString& mode, const QStringList& files = {})
    {
        // Snapshot taken before the helper starts, so the wait below sees exactly the change its
        // claim causes.
        const qint64 before = pasteboard.changeCount();
        auto next = std::make_unique<RunningProgram>(helper("clipboard_owner"), QStringList{mode} + files);
        ASSERT_EQ(next->waitForLine(QStringLiteral("READY")), QStringLiteral("READY")) << mode.toStdString();
        // READY only says the helper is running. The changed count shows the reader has seen the
        // new claim. The old owner is still alive here, so its exit cannot be what moved the
        // count.
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != before; }));
        // Replacing the pointer destroys the previous program, which kills it. By now it no longer
        // owns the clipboard, so its death changes nothing the reader sees.
        owner = std::move(next);
    }

    // xclip offering one target; it stays until the test ends.
    void ownWithXclip(const QString& target, const QByteArray& data)
    {
        const qint64 before = pasteboard.changeCount();
        auto next = std::make_unique<RunningProgram>(QStringLiteral("xclip"),
                                                     QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                                 QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                                 target, QStringLiteral("-i")});
        // feed hands over the whole input and closes standard input, after which xclip claims the
        // selection and keeps serving it.
        next->feed(data);
        // xclip prints no READY line, so the change count is the only sign that it took the
        // clipboard.
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != before; })) << target.toStdString();
        owner = std::move(next);
    }

    // Deadlines generous enough for a loaded machine (the sanitizer build runs
    // beside other tests): these tests are about what is read, not how fast.
    static SelectionReadLimits patient()
    {
        SelectionReadLimits limits;
        // Three seconds per step and fifteen for a whole read, against the short real deadlines
        // used by the stalled-owner test.
        limits.stepMs = 3000;
        limits.totalMs = 15000;
        return limits;
    }

    // Every read through the fixture uses the patient limits. Tests that need other limits build
    // their own reader.
    X11Pasteboard pasteboard{patient()};
    std::unique_ptr<RunningProgram> owner;
};

} // namespace

// Each case offers one raw target through xclip, then checks which canonical types the reader
// reports and what it decodes from the bytes.
TEST_F(X11PasteboardReadTest, XclipOffersAreReadUnderCanonicalTypes)
{
    const QString text = QStringLiteral("h\u00e9llo w\u00f6rld \U0001F600");
    const QByteArray png = TestImages::png(ClipboardOwnerContent::image());
    // Expected back as #0080FF40: red 0 is 00, green 128 is 80, blue 255 is FF, alpha 64 is 40, in
    // that order.
    const QColor color(0, 128, 255, 64);
    struct Case {
        QString target;
        QByteArray data;
        QStringList types;
        std::function<void(Pasteboard&)> check;
    };
    // The three concealed cases carry no readable content to check, only their types. An empty
    // concealed target and a password-manager hint of "secret" both report the concealed type,
    // while a hint of "public" reports no type at all.
    const Case cases[] = {
        {QStringLiteral("UTF8_STRING"),
         text.toUtf8(),
         {PasteboardType::string()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::string()), text); }},
        {QStringLiteral("text/html"),
         "<i>\xc3\xa9</i>",
         {PasteboardType::html()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::html()), QStringLiteral("<i>\u00e9</i>")); }},
        // Text ended as a C string, as AbiWord offers it: the NUL is no text.
        {QStringLiteral("UTF8_STRING"),
         text.toUtf8() + '\0',
         {PasteboardType::string()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::string()), text); }},
        {QStringLiteral("text/rtf"),
         QByteArray("{\\rtf1 x}") + '\0',
         {PasteboardType::rtf()},
         [&](Pasteboard& p) { EXPECT_EQ(p.data(PasteboardType::rtf()), QByteArray("{\\rtf1 x}")); }},
        {QStringLiteral("image/png"),
         png,
         {PasteboardType::png()},
         [&](Pasteboard& p) {
             EXPECT_EQ(p.data(PasteboardType::png()), png);
             ASSERT_TRUE(p.image());
             EXPECT_EQ(p.image()->size(), QSize(3, 2));
             // Pixel (1,1) of the decoded image has the colour the helper content puts there,
             // proving the PNG bytes were decoded and not just passed through.
             EXPECT_EQ(p.image()->pixelColor(1, 1), QColor(200, 10, 30));
         }},
        {QStringLiteral("text/uri-list"),
         "file:///tmp/a%20b\r\nfile:///tmp/c\r\n",
         {PasteboardType::fileURL()},
         [&](Pasteboard& p) {
             // Each CRLF-ended line becomes one file URL, and %20 is decoded back to a space in
             // the local path.
             EXPECT_EQ(p.fileURLs(), (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b")),
                                                  QUrl::fromLocalFile(QStringLiteral("/tmp/c"))}));
         }},
        {QStringLiteral("text/uri-list"),
         "https://example.org/x?y=1\r\n",
         {PasteboardType::url()},
         [&](Pasteboard& p) {
             EXPECT_EQ(p.url(), QUrl(QStringLiteral("https://example.org/x?y=1")));
             // A non-file URI in the list is read as a plain URL and adds nothing to the file
             // URLs.
             EXPECT_TRUE(p.fileURLs().isEmpty());
         }},
        {QStringLiteral("application/x-color"),
         PasteboardCodec::encodeColor(color),
         {PasteboardType::color()},
         [&](Pasteboard& p) { EXPECT_EQ(ColorHex::kestrovaHexString(*p.color()), QStringLiteral("#0080FF40")); }},
        {PasteboardType::concealed(), "", {PasteboardType::concealed()}, [](Pasteboard&) {}},
        {QStringLiteral("x-kde-passwordManagerHint"), "secret", {PasteboardType::concealed()}, [](Pasteboard&) {}},
        {QStringLiteral("x-kde-passwordManagerHint"), "public", {}, [](Pasteboard&) {}},
        // MIME names and their parameters ignore case; other charsets are decoded.
        {QStringLiteral("text/plain;charset=UTF-8"),
         text.toUtf8(),
         {PasteboardType::string()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::string()), text); }},
        {QStringLiteral("Text/Plain; Charset=\"utf-16\""),
         QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text),
         {PasteboardType::string()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::string()), text); }},
        {QStringLiteral("text/plain;charset=utf-16"),
         QStringEncoder(QStringEncoder::Utf16LE).encode(text),
         {PasteboardType::string()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::string()), text); }},
        {QStringLiteral("text/plain;charset=windows-1252"),
         "caf\xe9 \x80",
         {PasteboardType::string()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::string()), QStringLiteral("caf\u00e9 \u20ac")); }},
        {QStringLiteral("TEXT/HTML"),
         "<i>\xc3\xa9</i>",
         {PasteboardType::html()},
         [&](Pasteboard& p) { EXPECT_EQ(p.string(PasteboardType::html()), QStringLiteral("<i>\u00e9</i>")); }},
        {QStringLiteral("Image/PNG"),
         png,
         {PasteboardType::png()},
         [&](Pasteboard& p) { EXPECT_EQ(p.data(PasteboardType::png()), png); }},
    };
    // The cases run in order against the same reader. Each new xclip replaces the previous one, so
    // each case is read from a fresh owner.
    for (const Case& c : cases) {
        // The first 40 bytes of data are enough to tell the cases apart in a failure message,
        // since some targets repeat.
        SCOPED_TRACE(c.target.toStdString() + " " + c.data.left(40).toStdString());
        ownWithXclip(c.target, c.data);
        // The reported types are compared as an ordered list, so order matters as well as
        // membership.
        EXPECT_EQ(pasteboard.types(), c.types);
        c.check(pasteboard);
        // None of these small offers may exhaust the patient deadlines.
        EXPECT_FALSE(pasteboard.readTimedOut());
    }
}

TEST_F(X11PasteboardReadTest, SeveralTypesFromOneOwner)
{
    using namespace ClipboardOwnerContent;

    // A concealed offer still exposes its text: the concealed type is a flag beside the string,
    // not a replacement for it.
    ownWithHelper(QStringLiteral("concealed"));
    EXPECT_TRUE(pasteboard.hasType(PasteboardType::concealed()));
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), secret());

    ownWithHelper(QStringLiteral("password-hint"));
    // The password hint yields the concealed type after the string.
    EXPECT_EQ(pasteboard.types(), (QStringList{PasteboardType::string(), PasteboardType::concealed()}));

    ownWithHelper(QStringLiteral("rich"));
    // A rich offer lists string, then HTML, then PNG.
    EXPECT_EQ(pasteboard.types(),
              (QStringList{PasteboardType::string(), PasteboardType::html(), PasteboardType::png()}));
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), text());
    EXPECT_EQ(pasteboard.string(PasteboardType::html()), html());
    // imageData reports the decoded size of the offered PNG.
    ASSERT_TRUE(pasteboard.imageData());
    EXPECT_EQ(pasteboard.imageData()->size, QSize(3, 2));

    // This owner's HTML must read back as the same string as the rich owner's.
    ownWithHelper(QStringLiteral("html-utf16"));
    EXPECT_EQ(pasteboard.string(PasteboardType::html()), html());

    ownWithHelper(QStringLiteral("color"));
    // When a colour is offered it comes first among the types.
    EXPECT_EQ(pasteboard.types().first(), PasteboardType::color());
    ASSERT_TRUE(pasteboard.color());
    EXPECT_EQ(ColorHex::kestrovaHexString(*pasteboard.color()), QStringLiteral("#FF800080"));

    QTemporaryDir dir;
    // A space, accented letters and a '#' in the names make the file URLs need percent-encoding.
    const QString first = dir.filePath(QStringLiteral("one file.txt"));
    const QString second = dir.filePath(QStringLiteral("\u00e9t\u00e9 #2.txt"));
    ownWithHelper(QStringLiteral("files"), {first, second});
    EXPECT_EQ(pasteboard.types().first(), PasteboardType::fileURL());
    EXPECT_EQ(pasteboard.fileURLs(), (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    // Reading the file-URL type as a string gives only the first file, fully encoded.
    EXPECT_EQ(pasteboard.string(PasteboardType::fileURL()), QUrl::fromLocalFile(first).toString(QUrl::FullyEncoded));
}

TEST_F(X11PasteboardReadTest, ChangeCountFollowsTheOwner)
{
    ownWithXclip(QStringLiteral("UTF8_STRING"), "first");
    // Reads from here on must leave this value as it is.
    const qint64 owned = pasteboard.changeCount();
    EXPECT_EQ(pasteboard.changeCount(), owned); // polling alone changes nothing
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("first"));
    EXPECT_EQ(pasteboard.changeCount(), owned); // nor does reading

    ownWithXclip(QStringLiteral("UTF8_STRING"), "second");
    // A second xclip taking over must move the count, even though the target is the same.
    EXPECT_NE(pasteboard.changeCount(), owned);
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("second")); // nothing stale kept

    // The owner goes away: the clipboard is empty, and that is a change too.
    const qint64 beforeExit = pasteboard.changeCount();
    // Killing xclip leaves the selection without an owner.
    owner->stop();
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != beforeExit; }));
    EXPECT_TRUE(pasteboard.types().isEmpty());
    // With no owner, string reads give no value rather than an empty string.
    EXPECT_FALSE(pasteboard.string(PasteboardType::string()));
}

// Malformed offers must still come back as usable answers or as nothing, never as a failed read.
TEST_F(X11PasteboardReadTest, GarbageIsReadWithoutHarm)
{
    ownWithHelper(QStringLiteral("garbage"));
    const std::optional<QString> text = pasteboard.string(PasteboardType::string());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral("ok ")));
    // Invalid bytes come back as U+FFFD replacement characters, so the text is kept, not dropped.
    EXPECT_TRUE(text->contains(QChar(0xFFFD)));
    EXPECT_TRUE(pasteboard.hasType(PasteboardType::png()));
    // The PNG type is still listed, but bytes that do not decode produce neither image data nor an
    // image.
    EXPECT_FALSE(pasteboard.imageData()); // the PNG does not decode
    EXPECT_FALSE(pasteboard.image());
    EXPECT_TRUE(pasteboard.fileURLs().isEmpty());
    EXPECT_FALSE(pasteboard.url());

    // TARGETS naming atoms the server never heard of: the known ones remain.
    ownWithHelper(QStringLiteral("bad-targets"));
    // Unknown atoms in the TARGETS list are skipped, and the one known target is still read.
    EXPECT_EQ(pasteboard.types(), QStringList{PasteboardType::string()});
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), QStringLiteral("plain despite bad targets"));
}

TEST_F(X11PasteboardReadTest, HugeOffersAreCutAtTheLimit)
{
    ownWithHelper(QStringLiteral("huge"));
    // About the byte cap, not the clock: deadlines generous enough for a
    // loaded machine (the whole budget covers both reads of this copy). The
    // owner converts its 100 MB for every request before it answers, which
    // took over 5 s in a sanitizer build under load.
    SelectionReadLimits patient;
    // A separate reader with much longer deadlines than the fixture's, because this owner is slow
    // to answer each request.
    patient.stepMs = 20000;
    patient.totalMs = 60000;
    X11Pasteboard reader(patient);
    QElapsedTimer timer;
    timer.start();
    // What capture keeps of a text, and one byte more to see that it is longer.
    const qsizetype wanted = 4 * 1024 * 1024 + 1;
    // The second argument caps the read. A reply this size shows the offer is longer than the
    // capped text.
    const std::optional<QByteArray> head = reader.data(PasteboardType::string(), wanted);
    const qint64 headMs = timer.elapsed();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), wanted);
    // The helper fills its offer with 'k', so every byte read must be one.
    EXPECT_EQ(head->count('k'), wanted);

    // Asking for more reads again, up to the cap.
    timer.restart();
    // Without a limit the read stops at Pasteboard::maxReadBytes, and the offer is larger than
    // that.
    const std::optional<QByteArray> most = reader.data(PasteboardType::string());
    std::cout << "[ measured ] 100 MB offer: " << wanted << " bytes in " << headMs << " ms, "
              << (most ? most->size() : 0) << " bytes in " << timer.elapsed() << " ms" << std::endl;
    ASSERT_TRUE(most);
    EXPECT_EQ(most->size(), Pasteboard::maxReadBytes);
    EXPECT_EQ(most->count('k'), most->size());
    // A read cut at the cap is not a timeout.
    EXPECT_FALSE(reader.readTimedOut());
}

TEST_F(X11PasteboardReadTest, StalledOwnerCostsOneShortDeadline)
{
    // The real deadlines, on a reader of its own.
    X11Pasteboard fast;
    // Taken before the stalling owner appears, so the wait below is on this reader's own view.
    const qint64 seen = fast.changeCount();
    ownWithHelper(QStringLiteral("stall"));
    // ownWithHelper waits only on the fixture's reader, so this reader is also given time to
    // notice the new owner.
    ASSERT_TRUE(waitUntil([&] { return fast.changeCount() != seen; }));
    QElapsedTimer timer;
    timer.start();
    // Everything a capture asks about one copy.
    const QStringList types = fast.types();
    const qint64 firstAnswer = timer.elapsed();
    fast.fileURLs();
    fast.color();
    fast.string(PasteboardType::string());
    fast.data(PasteboardType::rtf());
    fast.string(PasteboardType::html());
    fast.imageData();
    const qint64 total = timer.elapsed();
    std::cout << "[ measured ] stalled owner: types() returned after " << firstAnswer << " ms, all reads after "
              << total << " ms" << std::endl;
    EXPECT_TRUE(types.isEmpty());
    EXPECT_TRUE(fast.readTimedOut());
    // Together the seven queries must finish within 2 s. They cannot each wait out a full deadline
    // against the stalled owner.
    EXPECT_LT(total, 2000);

    // The next owner is read normally.
    const qint64 stalledChange = fast.changeCount();
    // The stalled helper is replaced here and killed, as in any other owner change.
    ownWithXclip(QStringLiteral("UTF8_STRING"), "after the stall");
    // ownWithXclip waits on the fixture's reader, so this one is given time to see the change too.
    ASSERT_TRUE(waitUntil([&] { return fast.changeCount() != stalledChange; }));
    // The timeout flag does not carry over once a new owner is seen.
    EXPECT_FALSE(fast.readTimedOut());
    EXPECT_EQ(fast.string(PasteboardType::string()), QStringLiteral("after the stall"));
}

TEST_F(X11PasteboardReadTest, AtomNamesOfEndlessOffersAreNotKeptForever)
{
    // Each TARGETS answer names 510 atoms never seen before.
    ownWithHelper(QStringLiteral("fresh-targets"));
    // Used directly rather than through a pasteboard, so its atom cache size can be checked.
    XcbSelectionReader reader(patient());
    const auto residentKiB = [] {
        QFile status(QStringLiteral("/proc/self/statm"));
        status.open(QIODevice::ReadOnly);
        // The second field of /proc/self/statm is resident memory in pages, multiplied by 4 to
        // give KiB on 4 KiB pages.
        return status.readAll().split(' ').value(1).toLongLong() * 4;
    };
    const qint64 before = residentKiB();
    for (int copy = 0; copy < 100; ++copy) {
        QByteArrayList names;
        ASSERT_EQ(reader.targets(&names).status, XcbSelectionReader::Status::ok);
        // 512 names: the 510 fresh ones and two others, one of them UTF8_STRING.
        ASSERT_EQ(names.size(), 512);
        EXPECT_EQ(names[1], "UTF8_STRING");
        // Each answer starts a new block of 510 numbers. Copy 0 ends at fresh-509, and copy 1 at
        // fresh-1019.
        EXPECT_EQ(names.last(), "x-kestrova-fresh-" + QByteArray::number(copy * 510 + 509));
        // However many new names arrive, the cache must stay within its bound after each answer.
        ASSERT_LE(reader.cachedAtomCount(), XcbClient::maxCachedAtoms);
    }
    std::cout << "[ measured ] 100 offers of 510 new target names: resident memory " << before << " -> "
              << residentKiB() << " KiB" << std::endl;
}
