// The capture monitor's polling, skip rules and delivery, over the fakes.
#include "ClipboardMonitorHarness.h"
#include "Core/Capture/ImageCaptureQueue.h"
#include "Core/Models/KestrovaConstants.h"
#include "Core/Models/UuidText.h"
#include "Platform/Fake/ManualScheduler.h"
#include "support/BlockingImageJob.h"
#include "support/FlatPng.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace MonitorTesting;

// Start takes the pasteboard's current change count as already seen, so what was on the clipboard
// at launch is never delivered; only a later change is read and captured.
TEST(ClipboardMonitorTest, StartSeedsTheChangeCountAndPollsOnlyOnChange)
{
    Harness h;
    h.pasteboard.setItem(text(QStringLiteral("on the clipboard at launch")));
    h.monitor->start();
    EXPECT_TRUE(h.monitor->isRunning());
    // This poll sees the count start just recorded, so the launch text stays undelivered.
    h.monitor->poll();
    EXPECT_TRUE(h.delivered.isEmpty());

    h.copy(text(QStringLiteral("next copy")));
    ASSERT_EQ(h.delivered.size(), 1);
    EXPECT_EQ(h.delivered[0].plainText, QStringLiteral("next copy"));

    // An unchanged count costs one question and reads nothing.
    const int reads = h.pasteboard.readCount();
    h.monitor->poll();
    EXPECT_EQ(h.pasteboard.readCount(), reads);
    EXPECT_EQ(h.delivered.size(), 1);

    // Starting again re-seeds: what was copied while stopped is not captured.
    h.monitor->stop();
    EXPECT_FALSE(h.monitor->isRunning());
    h.pasteboard.setItem(text(QStringLiteral("copied while stopped")));
    h.monitor->start();
    h.monitor->start(); // no effect on a running monitor
    // The count moved while the monitor was stopped, but the first start re-seeded it and the
    // second did nothing, so this poll finds nothing new and the delivered list keeps its one
    // item.
    h.monitor->poll();
    EXPECT_EQ(h.delivered.size(), 1);
}

// With change reports turned off, only the monitor's own timer can find the copy, so the test runs
// the real event loop for up to five seconds instead of calling poll.
TEST(ClipboardMonitorTest, TheTimerPolls)
{
    Harness h;
    h.pasteboard.setReportsChanges(false);
    h.monitor->start();
    h.pasteboard.setItem(text(QStringLiteral("seen by the timer")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.delivered.isEmpty(); }, 5000));
    h.monitor->stop();
    h.pasteboard.setItem(text(QStringLiteral("after stop")));
    // Three poll intervals pass after stop; a second delivery here would mean the timer kept
    // running.
    QTest::qWait(3 * ClipboardMonitor::pollIntervalMs);
    ASSERT_EQ(h.delivered.size(), 1);
    EXPECT_EQ(h.delivered[0].plainText, QStringLiteral("seen by the timer"));
}

// The poll runs on the scheduler's clock, which this test alone moves: only
// the pasteboard's report of a change can be what captures before it does.
TEST(ClipboardMonitorTest, AReportedChangeIsCheckedOnTheNextTurnWithoutWaitingForThePoll)
{
    Harness h;
    ManualScheduler scheduler;
    // The ManualScheduler-backed monitor replaces the harness's default one, so its timer fires
    // only when the test calls runDue or advance.
    h.monitor = h.makeMonitor(scheduler);
    h.monitor->start();

    h.pasteboard.setItem(text(QStringLiteral("first")));
    // setItem raises the change report at once, but the check is put off to the scheduler's next
    // turn, so nothing can be delivered yet.
    EXPECT_TRUE(h.delivered.isEmpty()) << "never from inside the report";
    scheduler.runDue();
    ASSERT_EQ(h.delivered.size(), 1);
    EXPECT_EQ(h.delivered[0].plainText, QStringLiteral("first"));

    // Reports that come together are one check; the poll that follows finds
    // nothing new, so no copy is captured twice.
    h.pasteboard.setItem(text(QStringLiteral("second")));
    h.pasteboard.setItem(text(QStringLiteral("third")));
    // Both reports fold into one check, which reads the latest item, so "second" is never captured
    // and only "third" is added.
    scheduler.runDue();
    scheduler.advance(3 * ClipboardMonitor::pollIntervalMs);
    ASSERT_EQ(h.delivered.size(), 2);
    EXPECT_EQ(h.delivered[1].plainText, QStringLiteral("third"));
    // The only time that has passed is the advance above, so the captures before it came from
    // reports, not from the poll.
    EXPECT_EQ(scheduler.elapsedMs(), 3 * ClipboardMonitor::pollIntervalMs);

    // A change reported while a check is under way (the owner changed as the
    // copy was taken) gets a check of its own on the next turn: each report
    // counts, not only the first.
    bool changeWhileTaken = true;
    // The handler runs while "fourth" is being delivered; std::exchange lets it change the
    // pasteboard only on the first delivery, so it cannot keep feeding itself.
    h.onDelivery = [&] {
        if (std::exchange(changeWhileTaken, false)) h.pasteboard.setItem(text(QStringLiteral("fifth")));
    };
    h.pasteboard.setItem(text(QStringLiteral("fourth")));
    // One runDue, with no time passing, delivers both "fourth" and the "fifth" reported during its
    // check.
    scheduler.runDue();
    ASSERT_EQ(h.delivered.size(), 4);
    EXPECT_EQ(h.delivered[2].plainText, QStringLiteral("fourth"));
    EXPECT_EQ(h.delivered[3].plainText, QStringLiteral("fifth"));
    EXPECT_EQ(scheduler.elapsedMs(), 3 * ClipboardMonitor::pollIntervalMs);

    // A stopped monitor does not check on a report.
    h.monitor->stop();
    h.pasteboard.setItem(text(QStringLiteral("after stop")));
    scheduler.advance(10 * ClipboardMonitor::pollIntervalMs);
    EXPECT_EQ(h.delivered.size(), 4);
    // A pending count of zero shows stop cancelled both the poll timer and any check that a report
    // had scheduled.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// Where the pasteboard announces every change, nothing wakes the monitor while
// nobody copies; where it does not, the 150 ms poll is all there is.
TEST(ClipboardMonitorTest, OnlyAPasteboardThatAnnouncesNoChangesIsPolled)
{
    // The expected idle queries: none when changes are announced; otherwise one change-count query
    // per interval, so 60000 / 150 = 400 in a minute.
    const struct {
        bool announces;
        int idleQueriesPerMinute;
    } cases[] = {{true, 0}, {false, 60000 / ClipboardMonitor::pollIntervalMs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announces ? "announces changes" : "announces none");
        Harness h;
        h.pasteboard.setReportsChanges(c.announces);
        ManualScheduler scheduler;
        h.monitor = h.makeMonitor(scheduler);
        h.monitor->start();
        // Whatever start left due runs before the baseline is taken, so the minute below counts
        // only idle queries.
        scheduler.runDue();

        const int before = h.pasteboard.changeCountQueries();
        scheduler.advance(60000);
        EXPECT_EQ(h.pasteboard.changeCountQueries() - before, c.idleQueriesPerMinute);
        // An announcing pasteboard leaves nothing scheduled while idle; otherwise the one
        // repeating poll stays pending.
        EXPECT_EQ(scheduler.pendingCount(), c.announces ? 0u : 1u);

        // A copy is found on the next turn after its report, or by the next
        // poll and no sooner.
        h.pasteboard.setItem(text(QStringLiteral("copied")));
        scheduler.runDue();
        // Without announcements the next turn finds nothing; only a full interval lets the poll
        // capture the copy.
        if (!c.announces) {
            EXPECT_TRUE(h.delivered.isEmpty());
            scheduler.advance(ClipboardMonitor::pollIntervalMs);
        }
        ASSERT_EQ(h.delivered.size(), 1);
        EXPECT_EQ(h.delivered[0].plainText, QStringLiteral("copied"));

        // The end of a pause is one more look, and captures nothing copied
        // during it.
        h.settings.setPauseHistory(true);
        h.pasteboard.setItem(text(QStringLiteral("while paused")));
        // This interval passes while paused, so the paused copy is not captured.
        scheduler.advance(ClipboardMonitor::pollIntervalMs);
        const int paused = h.pasteboard.changeCountQueries();
        h.settings.setPauseHistory(false);
        // When changes are announced, ending the pause costs exactly one change-count query.
        scheduler.runDue();
        if (c.announces) {
            EXPECT_EQ(h.pasteboard.changeCountQueries(), paused + 1);
        }
        scheduler.advance(ClipboardMonitor::pollIntervalMs);
        // That look takes the paused copy's count as seen, so a further interval still leaves only
        // "copied" delivered.
        EXPECT_EQ(h.delivered.size(), 1);

        h.monitor->stop();
        scheduler.advance(60000);
        // A minute after stop, nothing is scheduled in either mode.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}

// Each case builds a fresh harness, applies its setup, copies once and expects one item or none;
// every case copies the same secret text so any log line holding it would show.
TEST(ClipboardMonitorTest, SkipRules)
{
    const QString secret = QStringLiteral("hunter2 secret");
    struct Case {
        const char* name;
        std::function<void(Harness&)> prepare;
        QList<PasteboardItem> content;
        bool captured;
    };
    // marked builds one item holding the secret text plus one extra type with empty data; only
    // that extra type decides whether the copy is kept.
    const auto marked = [&](const QString& marker) {
        return QList<PasteboardItem>{item({{PasteboardType::string(), secret.toUtf8()}, {marker, QByteArray()}})};
    };
    const auto noChange = [](Harness&) {};
    QList<Case> cases{
        {"plain copy", noChange, {text(secret)}, true},
        {"paused", [](Harness& h) { h.settings.setPauseHistory(true); }, {text(secret)}, false},
        {"own write, another program frontmost", noChange, marked(KestrovaConstants::selfMarkerType()), false},
        {"concealed with ignore off", [](Harness& h) { h.settings.setIgnoreConcealed(false); },
         marked(PasteboardType::concealed()), true},
        {"excluded application frontmost",
         [](Harness& h) { h.settings.setExcludedBundleIDs({QStringLiteral("org.gnome.TextEditor")}); },
         {text(secret)},
         false},
        {"an excluded name the workspace says stands for the frontmost application",
         [](Harness& h) {
             // The workspace maps this name to the frontmost editor's id, so listing the name
             // excludes the editor even though its id is not listed.
             h.workspace.applicationIdsOfNames.insert(QStringLiteral("gnome-text-editor"),
                                                      QStringLiteral("org.gnome.TextEditor"));
             // "other" matches nothing; the second entry excludes the editor through the mapping
             // above.
             h.settings.setExcludedBundleIDs({QStringLiteral("other"), QStringLiteral("gnome-text-editor")});
         },
         {text(secret)},
         false},
        {"exclusion is case-sensitive",
         [](Harness& h) { h.settings.setExcludedBundleIDs({QStringLiteral("org.gnome.texteditor")}); },
         {text(secret)},
         true},
        {"Kestrova frontmost",
         [](Harness& h) { h.workspace.frontmost->bundleIdentifier = ClipboardMonitor::ownBundleIdentifier(); },
         {text(secret)},
         false},
        {"no frontmost application",
         [](Harness& h) {
             h.settings.setExcludedBundleIDs({QStringLiteral("org.gnome.TextEditor")});
             // With no frontmost application there is no id to match the exclusion, so the copy is
             // captured.
             h.workspace.frontmost.reset();
         },
         {text(secret)},
         true},
        {"frontmost without an id",
         [](Harness& h) {
             h.settings.setExcludedBundleIDs({QString()});
             // An empty string in the exclusions does not match a frontmost application whose id
             // is unset.
             h.workspace.frontmost->bundleIdentifier.reset();
         },
         {text(secret)},
         true},
        {"empty clipboard", noChange, {}, false},
    };
    // One case for each transient type, each expected to be skipped from its types alone.
    for (const QString& type : KestrovaConstants::transientTypes())
        cases.append({"transient or concealed type", noChange, marked(type), false});

    // One LogCapture spans every case, so the final check covers all copies, captured or skipped.
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.prepare(h);
        const int readsBefore = h.pasteboard.readCount();
        h.copy(c.content);
        EXPECT_EQ(h.delivered.size(), c.captured ? 1 : 0);
        // Paused cases and the empty clipboard are left out of the read count; the other skipped
        // cases must cost exactly one read.
        if (!c.captured && !c.content.isEmpty() && !h.settings.pauseHistory()) {
            // Only the types were looked at: the content never reached memory.
            EXPECT_EQ(h.pasteboard.readCount() - readsBefore, 1);
        }
    }
    // Nothing is logged for a skipped copy, and nothing copied ever is.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST(ClipboardMonitorTest, CopiesWhoseReadsRanOutOfTimeAreDroppedWithALogLine)
{
    LogCapture log;
    Harness h;
    // With reads set to time out, a text and a PNG copy each give no item and log the same line
    // once.
    h.pasteboard.setReadTimesOut(true);
    EXPECT_TRUE(h.capture({text(QStringLiteral("the first half"))}).isEmpty());
    EXPECT_TRUE(h.capture({item({{PasteboardType::png(), TestImages::png(filled(3, 3))}})}).isEmpty());
    const QString line = QStringLiteral("Kestrova: the clipboard owner did not answer in time; copy skipped");
    EXPECT_EQ(log.lines(), (QStringList{line, line}));

    h.pasteboard.setReadTimesOut(false);
    // Once reads succeed again the next copy is captured and no third line is added.
    EXPECT_EQ(h.capture({text(QStringLiteral("whole"))}).size(), 1);
    EXPECT_EQ(log.lines().size(), 2);
}

// A copy that is there but gives no item is never dropped without a word:
// one line names the case, and nothing of the content is in it.
TEST(ClipboardMonitorTest, CopiesThatGiveNoItemAreDroppedWithALineNamingTheCase)
{
    using Failure = Pasteboard::ReadFailure;
    const QByteArray words = "hidden deep words";
    // The words sit inside 600 opening and 600 closing braces within the outer group, nesting far
    // below the top level.
    const QByteArray deepRtf = "{\\rtf1 " + QByteArray(600, '{') + words + QByteArray(600, '}') + "}";
    struct Case {
        const char* name;
        Failure failure;
        QList<PasteboardItem> content;
        QString why; // empty: the copy is captured and nothing is logged
    };
    const QList<Case> cases{
        {"a list of types that is no list",
         Failure::unreadableTypes,
         {},
         "the clipboard owner's list of types could not be read"},
        {"an owner that refuses",
         Failure::refused,
         {item({{QStringLiteral("text/x-refused"), words}})},
         "the clipboard owner refused to hand over the copy"},
        {"a 3-byte colour",
         Failure::none,
         {item({{PasteboardType::color(), QByteArray("\x01\x02\x03", 3)}})},
         "the copied colour could not be read"},
        {"a deeply nested RTF",
         Failure::none,
         {item({{PasteboardType::rtf(), deepRtf}})},
         "the copied RTF nests deeper than Kestrova reads"},
        {"an RTF without text",
         Failure::none,
         {item({{PasteboardType::rtf(), "{\\rtf1 {\\fonttbl " + words + "}}"}})},
         "no text could be read from the copied RTF"},
        {"an image that does not read",
         Failure::none,
         {item({{PasteboardType::png(), "\x89PNG " + words}})},
         "the copied image could not be read"},
        {"white space alone", Failure::none, {text(QStringLiteral(" \n\t "))}, "the copy holds only white space"},
        {"a type Kestrova does not keep",
         Failure::none,
         {item({{QStringLiteral("application/x-other"), words}})},
         "the copy holds nothing Kestrova keeps"},
        {"a bad colour beside text",
         Failure::none,
         {item({{PasteboardType::color(), QByteArray("\x01\x02\x03", 3)}, {PasteboardType::string(), words}})},
         {}},
        {"an empty clipboard", Failure::none, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A LogCapture for each case keeps one case's lines out of the next one's check.
        LogCapture log;
        Harness h;
        h.pasteboard.setReadFailure(c.failure);
        // An item is expected only when no reason is given and the clipboard held something; the
        // bad colour beside text still captures, so one unreadable part does not drop the whole
        // copy.
        EXPECT_EQ(h.capture(c.content).size(), c.why.isEmpty() && !c.content.isEmpty() ? 1 : 0);
        // The expected line is prefix, reason and suffix, e.g. "Kestrova: the copy holds only
        // white space; copy skipped".
        const QStringList expected =
            c.why.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Kestrova: ") + c.why + "; copy skipped"};
        EXPECT_EQ(log.lines(), expected);
    }
}

// The source fields come from the frontmost application at each poll: id and name, then the name
// alone once the id is reset, then neither once there is no frontmost application.
TEST(ClipboardMonitorTest, SourceApplicationIsTheFrontmostAtPollTime)
{
    Harness h;
    h.copy(text(QStringLiteral("from the editor")));
    h.workspace.frontmost->bundleIdentifier.reset();
    h.workspace.frontmost->localizedName = QStringLiteral("Unnamed Tool");
    h.copy(text(QStringLiteral("from a window without an id")));
    h.workspace.frontmost.reset();
    h.copy(text(QStringLiteral("from nowhere")));
    ASSERT_EQ(h.delivered.size(), 3);
    EXPECT_EQ(h.delivered[0].sourceAppBundleID, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(h.delivered[0].sourceAppName, QStringLiteral("Text Editor"));
    EXPECT_EQ(h.delivered[1].sourceAppBundleID, std::nullopt);
    EXPECT_EQ(h.delivered[1].sourceAppName, QStringLiteral("Unnamed Tool"));
    EXPECT_EQ(h.delivered[2].sourceAppBundleID, std::nullopt);
    EXPECT_EQ(h.delivered[2].sourceAppName, std::nullopt);
}

TEST(ClipboardMonitorTest, CopyMadeWhilePausedIsNotCapturedOnResume)
{
    Harness h;
    h.settings.setPauseHistory(true);
    h.copy(text(QStringLiteral("while paused")));
    h.settings.setPauseHistory(false);
    // Resuming and polling finds the paused copy's count already taken as seen, so nothing is
    // captured.
    h.monitor->poll();
    EXPECT_TRUE(h.delivered.isEmpty());
    h.copy(text(QStringLiteral("after resuming")));
    ASSERT_EQ(h.delivered.size(), 1);
    EXPECT_EQ(h.delivered[0].plainText, QStringLiteral("after resuming"));
}

// An image copy goes to the image thread; the text copied 30 clock units later is delivered first,
// and the image keeps the time of its own poll as createdAt.
TEST(ClipboardMonitorTest, ImageIsWrittenOffTheMainThreadAndKeepsThePollTime)
{
    Harness h;
    // The time is read before the copy so the image's createdAt can be checked after the clock
    // moves.
    const double pollTime = h.clock.now();
    h.copy(item({{PasteboardType::png(), TestImages::png(filled(1200, 601))}}));
    // Not delivered from inside the poll: the image thread writes it first.
    EXPECT_TRUE(h.delivered.isEmpty());
    h.clock.advance(30);
    h.copy(text(QStringLiteral("copied after the image")));
    // After the image work is waited for, the image is among the delivered items.
    ClipboardMonitor::waitForImageWork();

    ASSERT_EQ(h.delivered.size(), 2);
    EXPECT_EQ(h.delivered[0].kind, ItemKind::text); // delivered first, yet newer
    const ClipboardItem& image = h.delivered[1];
    const QString id = UuidText::format(image.id);
    ClipboardItem expected;
    expected.id = image.id;
    expected.kind = ItemKind::image;
    expected.imageFileName = id + QStringLiteral(".png");
    expected.thumbFileName = id + QStringLiteral("-thumb.png");
    expected.pixelSize = PixelSize{1200, 601};
    // byteCount must equal the size of the written full-size file, so it is read back from disk.
    expected.byteCount = QFileInfo(QDir(h.imagesFolder).filePath(id + QStringLiteral(".png"))).size();
    expected.createdAt = pollTime;
    expected.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
    expected.sourceAppName = QStringLiteral("Text Editor");
    EXPECT_EQ(image, expected);
    EXPECT_GT(image.byteCount, 0);
    // The thumbnail is scaled to 600 wide, keeping proportions: 601 rows become 300.5, kept as
    // 301.
    EXPECT_EQ(QImageReader(QDir(h.imagesFolder).filePath(*image.thumbFileName)).size(), QSize(600, 301));
}

// An offered PNG that decodes within the bounds is kept as the owner made
// it (no second encoding); other formats are stored as PNG; a PNG over the
// bounds is still refused from its header.
TEST(ClipboardMonitorTest, AnOfferedPngIsStoredAsOfferedAndOtherImagesAsPng)
{
    // Every pixel differs from its neighbours, so the decoded comparison below catches any change
    // in content.
    QImage picture(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 251));
    // At zlib's highest level and with a text chunk: bytes no encoding of
    // ours would give.
    QByteArray offeredPng;
    {
        QBuffer buffer(&offeredPng);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(0);
        writer.setText(QStringLiteral("Comment"), QStringLiteral("made elsewhere"));
        ASSERT_TRUE(writer.write(picture));
    }
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    // storedAsOffered: the stored bytes equal the copied ones; refused: no item, no file and one
    // "Refusing image" line.
    struct Case {
        const char* name;
        QString type;
        QByteArray data;
        bool storedAsOffered;
        bool refused;
    };
    const Case cases[] = {
        {"PNG", PasteboardType::png(), offeredPng, true, false},
        {"BMP", QStringLiteral("image/bmp"), bmp, false, false},
        // 36 megapixels at 16 bits a channel: 288 MB decoded.
        {"PNG over the decoded bytes", PasteboardType::png(), TestImages::flatPng(6000, 6000), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        LogCapture log;
        h.copy(item({{c.type, c.data}}));
        ClipboardMonitor::waitForImageWork();
        const QDir folder(h.imagesFolder);
        if (c.refused) {
            EXPECT_TRUE(h.delivered.isEmpty());
            EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
            EXPECT_EQ(log.lines().filter(QStringLiteral("Refusing image")).size(), 1)
                << log.lines().join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(h.delivered.size(), 1);
        const ClipboardItem& image = h.delivered[0];
        const QString id = UuidText::format(image.id);
        EXPECT_EQ(image.imageFileName, id + QStringLiteral(".png"));
        EXPECT_EQ(image.thumbFileName, id + QStringLiteral("-thumb.png"));
        EXPECT_EQ(image.pixelSize, (PixelSize{1200, 800}));
        QFile file(folder.filePath(id + QStringLiteral(".png")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        EXPECT_EQ(image.byteCount, stored.size());
        // Only the offered PNG is stored byte for byte; the BMP is encoded anew as PNG, so its
        // file differs from its input.
        EXPECT_EQ(stored == c.data, c.storedAsOffered);
        QImageReader reader(folder.filePath(id + QStringLiteral(".png")));
        EXPECT_EQ(reader.format(), "png");
        // Either way the stored file must decode to exactly the original pixels.
        EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), picture);
        QImageReader thumbnail(folder.filePath(id + QStringLiteral("-thumb.png")));
        EXPECT_EQ(thumbnail.format(), "png");
        // A 1200 by 800 image gives a 600 by 400 thumbnail.
        EXPECT_EQ(thumbnail.size(), QSize(600, 400));
    }
}

// Three images 40, 41 and 42 pixels wide are copied one clock unit apart; they arrive in copy
// order, each with its own poll time.
TEST(ClipboardMonitorTest, ImagesAreDeliveredInPollOrder)
{
    Harness h;
    for (int i = 0; i < 3; ++i) {
        h.copy(item({{PasteboardType::png(), TestImages::png(filled(40 + i, 30))}}));
        h.clock.advance(1);
    }
    ClipboardMonitor::waitForImageWork();
    ASSERT_EQ(h.delivered.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.delivered[i].pixelSize, (PixelSize{40 + i, 30}));
        // A fresh FakeClock's now() is the starting time, so image i must carry that start plus i.
        EXPECT_EQ(h.delivered[i].createdAt, FakeClock().now() + i);
    }
}

// A save that fails, for either reason, drops the copy and logs one line naming only the item's
// id.
TEST(ClipboardMonitorTest, ImageThatCannotBeSavedIsDroppedWithOneLogLine)
{
    // A truncated PNG announces its size but does not decode; a folder that
    // cannot be created refuses a good one.
    QByteArray truncated = TestImages::png(filled(40, 30));
    truncated.chop(truncated.size() / 2);
    struct Case {
        const char* name;
        QByteArray png;
        bool folderUnusable;
    };
    const Case cases[] = {{"undecodable", truncated, false},
                          {"unwritable folder", TestImages::png(filled(40, 30)), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        if (c.folderUnusable) {
            const QString blocker = h.temp.filePath(QStringLiteral("file"));
            QFile file(blocker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // A plain file stands where a directory is needed, so creating the Images folder under
            // it fails.
            h.monitor->setImagesDirectory(blocker + QStringLiteral("/Images"));
        }
        LogCapture log;
        h.copy(item({{PasteboardType::png(), c.png}}));
        ClipboardMonitor::waitForImageWork();
        EXPECT_TRUE(h.delivered.isEmpty());
        const QStringList failures = log.lines().filter(QStringLiteral("Kestrova: failed to persist captured image "));
        ASSERT_EQ(failures.size(), 1) << log.lines().join(u'\n').toStdString();
        // What follows the fixed prefix must parse as a uuid, so the line carries the id and
        // nothing of the copy.
        const QString id = failures[0].mid(QStringLiteral("Kestrova: failed to persist captured image ").size());
        EXPECT_TRUE(UuidText::parse(id)) << id.toStdString();
        // Neither failure leaves a file behind in the images folder.
        EXPECT_TRUE(QDir(h.imagesFolder).entryList(QDir::Files).isEmpty());
    }
}

// Three cases: a queued image is still delivered after the monitor is destroyed; once the
// receiving context is gone nothing is delivered and the files are removed; and without waiting,
// delivery comes through the event loop.
TEST(ClipboardMonitorTest, ImageInFlightOutlivesTheMonitorButNotItsReceiver)
{
    const PasteboardItem png = item({{PasteboardType::png(), TestImages::png(filled(40, 30))}});
    {
        Harness h;
        h.copy(png);
        h.monitor->stop();
        // The monitor is destroyed while its image is still queued, yet the delivery still reaches
        // the harness.
        h.monitor.reset();
        ClipboardMonitor::waitForImageWork();
        ASSERT_EQ(h.delivered.size(), 1);
        EXPECT_EQ(h.delivered[0].kind, ItemKind::image);
    }
    {
        Harness h;
        h.copy(png);
        h.context.reset(); // the store is gone before the image is written
        ClipboardMonitor::waitForImageWork();
        // Even a text copy finds no receiver once the context is gone.
        h.copy(text(QStringLiteral("nobody receives this")));
        EXPECT_TRUE(h.delivered.isEmpty());
        // No row will name its files: they go too.
        EXPECT_TRUE(QDir(h.imagesFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    {
        // Without the drain the result arrives on a later main-loop turn.
        Harness h;
        h.copy(png);
        // qWaitFor runs the event loop for up to ten seconds until the queued delivery arrives.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !h.delivered.isEmpty(); }, 10000));
    }
}

TEST(ClipboardMonitorTest, QuitDropsQueuedImagesStopsTheRunningOneAndLeavesOnlyTheFilesOfDeliveredOnes)
{
    Harness h;
    const PasteboardItem large = item({{PasteboardType::png(), TestImages::png(filled(1200, 601))}});
    h.copy(large);
    BlockingImageJob running; // stands for an image the thread is busy with
    // The blocking job is queued right after the first image, so the three later copies wait
    // behind it.
    ImageCaptureQueue::submit(running.job());
    for (int i = 0; i < 3; ++i)
        h.copy(large);
    // Waiting until the blocking job has started means the cancel comes while the three later
    // copies are still waiting.
    ASSERT_TRUE(running.waitUntilStarted());

    ClipboardMonitor::cancelImageWork();

    // sawStop shows the running job was told to stop rather than left to finish.
    EXPECT_TRUE(running.sawStop);
    // The image written before the quit is delivered, with its two files;
    // the three waiting ones left nothing, not even a temporary file.
    ASSERT_EQ(h.delivered.size(), 1);
    const QString id = UuidText::format(h.delivered[0].id);
    QStringList files = QDir(h.imagesFolder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    // The sorted list holds just the delivered image's two files; "-thumb.png" sorts first because
    // '-' comes before '.'.
    EXPECT_EQ(files, (QStringList{id + QStringLiteral("-thumb.png"), id + QStringLiteral(".png")}));
}
