// Capture end to end: other programs copy on a real X server, the monitor
// reads the CLIPBOARD selection and hands the items to the history store,
// which keeps them in a real database; images land in a real folder.
#include "../helpers/ClipboardOwnerContent.h"
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Models/KestrovaConstants.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/X11/X11Pasteboard.h"
#include "Platform/X11/X11Workspace.h"
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"
#include "UI/MainWindow/Settings/PrivacySettingsTab.h"
#include "X11TestSupport.h"
#include "support/ImageBytes.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace X11TestSupport;

namespace {

const QString frontClass = QStringLiteral("KestrovaCaptureTarget");

// A picture with a gradient, so that the stored PNG can be checked pixel by pixel.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, 90);
    }
    return image;
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ClipboardMonitorX11Test : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        database = std::make_unique<Database>(QFile::encodeName(temp.filePath(QStringLiteral("data"))).toStdString());
        store = std::make_unique<HistoryStore>(*database, settings, imagesFolder);
        // No desktop entries: the frontmost window is named by its class.
        workspace = std::make_unique<X11Workspace>(std::make_unique<DesktopEntries>(
            QStringList{temp.filePath(QStringLiteral("applications"))}, QStringLiteral("en")));
        front = std::make_unique<RunningProgram>(helper("paste_target"),
                                                 QStringList{QStringLiteral("--class"), frontClass});
        ASSERT_TRUE(front->waitForLine(QStringLiteral("READY")).startsWith(QStringLiteral("READY")));
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<RunningApplication> app = workspace->frontmostApplication();
            return app && app->bundleIdentifier == frontClass;
        }));
    }

    // As the shell does at quit: image work is drained before the store goes.
    void TearDown() override
    {
        monitor.reset();
        ClipboardMonitor::waitForImageWork();
        store.reset();
    }

    // Deadlines generous enough for a loaded machine (the sanitizer build
    // runs beside other tests): these tests are about what is captured, not
    // how fast.
    static SelectionReadLimits patient()
    {
        SelectionReadLimits limits;
        limits.stepMs = 3000;
        limits.totalMs = 20000;
        return limits;
    }

    void startMonitor(Pasteboard& pasteboard, Scheduler& scheduler = MainQueueScheduler::shared())
    {
        HistoryStore* receiver = store.get();
        monitor = std::make_unique<ClipboardMonitor>(
            settings, pasteboard, *workspace,
            [receiver](ClipboardItem item) { receiver->addCapturedItem(std::move(item)); }, receiver,
            SystemClock::shared(), scheduler);
        monitor->setImagesDirectory(imagesFolder);
        monitor->start();
    }

    // Another program takes the clipboard; once the change is visible the
    // monitor polls and any image work finishes. The previous owner stays
    // until then: its exit would count as a change.
    void copyWith(const QString& program, const QStringList& arguments, const QByteArray& input = {})
    {
        const qint64 before = pasteboard->changeCount();
        auto next = std::make_unique<RunningProgram>(program, arguments);
        if (program == QStringLiteral("xclip"))
            next->feed(input);
        else
            ASSERT_EQ(next->waitForLine(QStringLiteral("READY")), QStringLiteral("READY"))
                << arguments.join(u' ').toStdString();
        ASSERT_TRUE(waitUntil([&] { return pasteboard->changeCount() != before; }))
            << arguments.join(u' ').toStdString();
        owner = std::move(next);
        QElapsedTimer timer;
        timer.start();
        monitor->poll();
        lastPollMs = timer.elapsed();
        ClipboardMonitor::waitForImageWork();
        lastTotalMs = timer.elapsed();
    }
    void copyWithHelper(const QString& mode, const QStringList& files = {})
    {
        copyWith(helper("clipboard_owner"), QStringList{mode} + files);
    }
    void copyWithXclip(const QString& target, const QByteArray& data)
    {
        copyWith(QStringLiteral("xclip"),
                 {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                  QStringLiteral("-t"), target, QStringLiteral("-i")},
                 data);
    }

    // The newest item in the database, when the last copy added one; the
    // store holds the same.
    std::optional<ClipboardItem> newest(qsizetype expectedCount)
    {
        const QList<ClipboardItem> items = database->loadAll().items;
        EXPECT_EQ(items.size(), expectedCount);
        EXPECT_EQ(store->items().size(), expectedCount);
        if (items.isEmpty()) return std::nullopt;
        // Loading abridges long rows: the newest is read back whole.
        const std::optional<ClipboardItem> row = database->loadItem(items.first().id);
        EXPECT_TRUE(row);
        if (!store->items().isEmpty()) {
            EXPECT_EQ(store->items().first(), row);
        }
        return row;
    }

    QTemporaryDir temp;
    QString imagesFolder = temp.filePath(QStringLiteral("Images"));
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    std::unique_ptr<Database> database;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<X11Workspace> workspace;
    std::unique_ptr<RunningProgram> front;
    std::unique_ptr<RunningProgram> owner;
    Pasteboard* pasteboard = nullptr;
    // The monitor lets go of its pasteboard when it is destroyed, after the
    // test's body: the pasteboard lives here, beside it.
    std::optional<X11Pasteboard> x11Pasteboard;
    std::unique_ptr<ClipboardMonitor> monitor;
    qint64 lastPollMs = 0;
    qint64 lastTotalMs = 0;
};

} // namespace

TEST_F(ClipboardMonitorX11Test, CopiesReachTheDatabaseAndTheImagesFolder)
{
    using namespace ClipboardOwnerContent;
    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    startMonitor(x11);
    LogCapture log;
    qsizetype count = 0;

    copyWithXclip(QStringLiteral("UTF8_STRING"), "plain text from xclip");
    std::optional<ClipboardItem> item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::text);
    EXPECT_EQ(item->plainText, QStringLiteral("plain text from xclip"));
    EXPECT_EQ(item->sourceAppBundleID, frontClass);
    EXPECT_EQ(item->sourceAppName, frontClass);

    // Text, HTML and a PNG: the text comes with HTML, so it is rich text.
    copyWithHelper(QStringLiteral("rich"));
    item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::richText);
    EXPECT_EQ(item->plainText, text());
    EXPECT_EQ(item->htmlString, html());
    EXPECT_FALSE(item->imageFileName);

    // The same content with the HTML in UTF-16: the store refreshes the
    // newest item instead of adding one.
    copyWithHelper(QStringLiteral("html-utf16"));
    item = newest(count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->htmlString, html());

    const QImage picture = gradient(1500, 1000);
    const QByteArray offered = TestImages::png(picture);
    copyWithXclip(QStringLiteral("image/png"), offered);
    item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::image);
    EXPECT_EQ(item->pixelSize, (PixelSize{1500, 1000}));
    EXPECT_EQ(item->sourceAppBundleID, frontClass);
    ASSERT_TRUE(item->imageFileName && item->thumbFileName);
    const QDir images(imagesFolder);
    EXPECT_EQ(item->byteCount, offered.size());
    EXPECT_TRUE(fileContents(images.filePath(*item->imageFileName)) == offered) << "the PNG is kept as offered";
    const QImage stored(images.filePath(*item->imageFileName));
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(QImageReader(images.filePath(*item->thumbFileName)).size(), QSize(600, 400));

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("one file.txt"));
    const QString second = dir.filePath(QStringLiteral("\u00e9t\u00e9 #2.txt"));
    for (const auto& [path, contents] : {std::pair{first, QByteArray()}, {second, QByteArray("1234567")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    copyWithHelper(QStringLiteral("files"), {first, second});
    item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::file);
    EXPECT_EQ(item->fileURLPaths, (QStringList{first, second}));
    EXPECT_EQ(item->plainText, first + u'\n' + second);
    EXPECT_EQ(item->byteCount, 7);

    copyWithHelper(QStringLiteral("color"));
    item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::color);
    EXPECT_EQ(item->colorHex, QStringLiteral("#FF800080"));

    // Concealed copies, marked either way, and a copy while an excluded
    // application is frontmost leave nothing behind.
    copyWithHelper(QStringLiteral("concealed"));
    copyWithHelper(QStringLiteral("password-hint"));
    settings.setExcludedBundleIDs({frontClass});
    copyWithXclip(QStringLiteral("UTF8_STRING"), secret().toUtf8());
    EXPECT_EQ(database->loadAll().items.size(), count);
    EXPECT_EQ(QDir(imagesFolder).entryList(QDir::Files).size(), 2);

    monitor.reset();
    store.reset();
    database.reset(); // everything written out
    for (const QString& name : QDir(temp.filePath(QStringLiteral("data"))).entryList(QDir::Files)) {
        EXPECT_FALSE(fileContents(temp.filePath(QStringLiteral("data/")) + name).contains(secret().toUtf8()))
            << name.toStdString();
    }
    EXPECT_TRUE(log.lines().filter(secret()).isEmpty());
}

// Thunar as Debian installs it: thunar.desktop, without StartupWMClass; its
// windows say "thunar", "Thunar" (WM_CLASS) and, the folder windows,
// "org.xfce.Thunar" (_GTK_APPLICATION_ID). Chosen in Settings, it keeps
// copies made in Thunar out of the history.
TEST_F(ClipboardMonitorX11Test, CopiesInAProgramChosenByItsDesktopFileAreNeverStored)
{
    const QString applications = temp.filePath(QStringLiteral("thunar-applications"));
    QDir().mkpath(applications);
    QFile desktopFile(applications + QStringLiteral("/thunar.desktop"));
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    desktopFile.write("[Desktop Entry]\nName=Thunar File Manager\nExec=thunar %U\nIcon=org.xfce.thunar\n"
                      "Type=Application\nCategories=System;FileTools;FileManager;\n");
    desktopFile.close();
    workspace = std::make_unique<X11Workspace>(
        std::make_unique<DesktopEntries>(QStringList{applications}, QStringLiteral("en")));

    // Settings › Privacy › + › thunar.desktop.
    DesktopEntries pickerEntries({applications}, QStringLiteral("en"));
    ExcludedAppResolver resolver(pickerEntries);
    PrivacySettingsTab privacy(settings, store.get(), resolver);
    privacy.setDesktopFileChooser([&](QWidget*, const QStringList&) { return QStringList{desktopFile.fileName()}; });
    privacy.addExcludedApps();
    ASSERT_EQ(settings.excludedBundleIDs().size(), 1);

    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    startMonitor(x11);
    const auto thunarWindow = [&](const QStringList& more) {
        auto window = std::make_unique<RunningProgram>(
            helper("paste_target"), QStringList{QStringLiteral("--class"), QStringLiteral("Thunar"),
                                                QStringLiteral("--instance"), QStringLiteral("thunar")} +
                                        more);
        EXPECT_TRUE(waitUntil([&] {
            const std::optional<RunningApplication> app = workspace->frontmostApplication();
            return app && app->processIdentifier == window->processId();
        }));
        return window;
    };
    const QStringList folderWindow{QStringLiteral("--gtk-id"), QStringLiteral("org.xfce.Thunar")};
    const QStringList preferencesDialog;
    LogCapture log;
    QTemporaryDir dir;
    const QString secretFile = dir.filePath(QStringLiteral("payroll-secret.ods"));
    QFile(secretFile).open(QIODevice::WriteOnly);
    const QString secret = ClipboardOwnerContent::secret();
    for (const QStringList& window : {folderWindow, preferencesDialog}) {
        SCOPED_TRACE(window.join(u' ').toStdString());
        const auto thunar = thunarWindow(window);
        copyWithHelper(QStringLiteral("files"), {secretFile});
        copyWithXclip(QStringLiteral("UTF8_STRING"), secret.toUtf8());
        EXPECT_TRUE(store->items().isEmpty());
        EXPECT_TRUE(database->loadAll().items.isEmpty());
    }
    EXPECT_TRUE(log.lines().filter(secret).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("payroll")).isEmpty());

    // Nothing ignored: the same copy is Thunar's.
    settings.setExcludedBundleIDs({});
    const auto thunar = thunarWindow(folderWindow);
    copyWithHelper(QStringLiteral("files"), {secretFile});
    const std::optional<ClipboardItem> item = newest(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->fileURLPaths, QStringList{secretFile});
    EXPECT_EQ(item->sourceAppBundleID, QStringLiteral("thunar"));
    EXPECT_EQ(item->sourceAppName, QStringLiteral("Thunar File Manager"));
}

// The X server reports every new CLIPBOARD owner. The monitor's poll runs on
// a scheduler whose clock never moves here, so only that report can make the
// monitor look; the copy must still be captured once, and Kestrova's own
// write not at all.
TEST_F(ClipboardMonitorX11Test, ACopyIsCapturedOnTheServersReportWithoutThePoll)
{
    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    ManualScheduler scheduler;
    startMonitor(x11, scheduler);
    auto captured = [&](qsizetype count) {
        return waitUntil(
            [&] {
                scheduler.runDue();
                return store->items().size() >= count;
            },
            10000);
    };

    RunningProgram first(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    first.feed("copied with xclip");
    ASSERT_TRUE(captured(1));
    EXPECT_EQ(store->items().first().plainText, QStringLiteral("copied with xclip"));

    RunningProgram second(helper("clipboard_owner"), {QStringLiteral("text")});
    ASSERT_EQ(second.waitForLine(QStringLiteral("READY")), QStringLiteral("READY"));
    ASSERT_TRUE(captured(2));
    EXPECT_EQ(store->items().first().plainText, ClipboardOwnerContent::text());

    // Our own write (it carries the self marker) is reported too, and
    // skipped as before.
    PasteboardItem own;
    own.setString(PasteboardType::string(), QStringLiteral("written by Kestrova"));
    own.setString(KestrovaConstants::selfMarkerType(), QStringLiteral("Kestrova"));
    const qint64 before = x11.changeCount();
    ASSERT_TRUE(x11.write({own}));
    ASSERT_TRUE(waitUntil([&] { return x11.changeCount() != before; }));
    scheduler.runDue();
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_EQ(scheduler.elapsedMs(), 0);
    // Idle, the monitor waits for the server's next report and nothing else.
    EXPECT_TRUE(x11.announcesChanges());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(database->loadAll().items.size(), 2);
}

TEST_F(ClipboardMonitorX11Test, HostileOwnersNeitherFreezeNorOverfill)
{
    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    startMonitor(x11);
    qsizetype count = 0;

    // Invalid UTF-8, a PNG that does not decode, a broken uri-list.
    copyWithHelper(QStringLiteral("garbage"));
    std::optional<ClipboardItem> item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::text);
    EXPECT_TRUE(item->plainText->startsWith(QStringLiteral("ok ")));
    EXPECT_TRUE(item->plainText->contains(QChar(0xFFFD)));
    EXPECT_TRUE(QDir(imagesFolder).entryList(QDir::Files).isEmpty());

    // 100 MB of text: 4 MiB are kept.
    copyWithHelper(QStringLiteral("huge"));
    std::cout << "[ measured ] capture of a 100 MB text offer (4 MiB kept): poll " << lastPollMs
              << " ms on the main thread, " << lastTotalMs << " ms in all" << std::endl;
    item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->plainText->size(), 4 * 1024 * 1024);
    EXPECT_EQ(item->plainText->count(u'k'), 4 * 1024 * 1024);
    EXPECT_EQ(item->byteCount, 4 * 1024 * 1024);

    // An owner that never answers: nothing is captured, and the next copy is.
    copyWithHelper(QStringLiteral("stall"));
    std::cout << "[ measured ] capture from an owner that never answers: poll " << lastPollMs << " ms" << std::endl;
    EXPECT_EQ(database->loadAll().items.size(), count);

    copyWithHelper(QStringLiteral("bad-targets"));
    item = newest(++count);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->plainText, QStringLiteral("plain despite bad targets"));
}

TEST_F(ClipboardMonitorX11Test, SlowOwnersGetOneSecondPerCopy)
{
    // The real deadlines.
    X11Pasteboard& x11 = x11Pasteboard.emplace();
    pasteboard = &x11;
    startMonitor(x11);
    LogCapture log;
    const QString gaveUp = QStringLiteral("Kestrova: the clipboard owner did not answer in time; copy skipped");

    // Every target a capture might want and a dozen image types, each answer
    // 240 ms late (just inside the wait for one answer).
    copyWithHelper(QStringLiteral("slow"), {QStringLiteral("240")});
    std::cout << "[ measured ] owner answering every request 240 ms late: poll " << lastPollMs
              << " ms on the main thread" << std::endl;
    EXPECT_LT(lastPollMs, 2000);
    EXPECT_TRUE(database->loadAll().items.isEmpty());
    EXPECT_EQ(log.lines().count(gaveUp), 1);

    // 2 MB of text at 640 KiB/s cannot arrive in time; what did is no copy.
    copyWithHelper(QStringLiteral("dribble"), {QStringLiteral("2000000"), QStringLiteral("655360")});
    std::cout << "[ measured ] 2 MB text at 640 KiB/s: poll " << lastPollMs << " ms on the main thread" << std::endl;
    EXPECT_TRUE(database->loadAll().items.isEmpty());
    EXPECT_EQ(log.lines().count(gaveUp), 2);

    // An owner that quits on the request costs no deadline: no answer will come.
    copyWithHelper(QStringLiteral("die"));
    std::cout << "[ measured ] owner quitting on the first request: poll " << lastPollMs << " ms on the main thread"
              << std::endl;
    EXPECT_TRUE(database->loadAll().items.isEmpty());
    EXPECT_EQ(log.lines().count(gaveUp), 2);

    // One that arrives in time is kept whole, and nothing is logged.
    copyWithHelper(QStringLiteral("dribble"), {QStringLiteral("100000"), QStringLiteral("655360")});
    const std::optional<ClipboardItem> item = newest(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->plainText, QString(100000, u'd'));
    EXPECT_EQ(log.lines().count(gaveUp), 2);
}

// A uri-list is what another program says it is: only absolute local paths
// become a file item, and a list over the text limit is no item at all.
TEST_F(ClipboardMonitorX11Test, AFileListKeepsOnlyAbsoluteLocalPathsWithinTheTextLimit)
{
    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    startMonitor(x11);
    LogCapture log;

    copyWithXclip(QStringLiteral("text/uri-list"), "file:relative/name.txt\r\n"
                                                   "file:../../etc/passwd\r\n"
                                                   "file:///tmp/../../etc/passwd\r\n"
                                                   "file:///tmp/nul%00byte\r\n"
                                                   "file://fileserver/share/x\r\n"
                                                   "file:///tmp/kept%20file.txt\r\n");
    std::optional<ClipboardItem> item = newest(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::file);
    EXPECT_EQ(item->fileURLPaths, QStringList{QStringLiteral("/tmp/kept file.txt")});

    // 100,000 paths, 4.9 MB of text.
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "file:///tmp/copied/" + QByteArray::number(i).rightJustified(36, '0') + "\r\n";
    copyWithXclip(QStringLiteral("text/uri-list"), many);
    EXPECT_EQ(database->loadAll().items.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Kestrova: dropped a copy of 100000 files, over the size limit")))
        << log.lines().join(u'\n').toStdString();
}

// Copies from real owners that cannot be read are skipped with one line that
// names the case, never the content; an owner that quits mid-transfer ends
// the wait at once instead of running into the deadline.
TEST_F(ClipboardMonitorX11Test, CopiesThatCannotBeReadAreSkippedWithALineNamingTheCase)
{
    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    startMonitor(x11);
    LogCapture log;
    const QByteArray words = "hidden deep words";
    struct Case {
        const char* name;
        std::function<void()> copy;
        QString line;
    };
    const QList<Case> cases{
        {"an owner that quits on the first request", [&] { copyWithHelper(QStringLiteral("die")); },
         QStringLiteral("the clipboard owner went away during the transfer")},
        {"an owner that refuses the conversion", [&] { copyWithHelper(QStringLiteral("refuse")); },
         QStringLiteral("the clipboard owner refused to hand over the copy")},
        {"TARGETS of the wrong type", [&] { copyWithHelper(QStringLiteral("wrong-type-targets")); },
         QStringLiteral("the clipboard owner's list of types could not be read")},
        {"a 3-byte colour",
         [&] { copyWithXclip(QStringLiteral("application/x-color"), QByteArray("\x01\x02\x03", 3)); },
         QStringLiteral("the copied colour could not be read")},
        {"a deeply nested RTF",
         [&] {
             copyWithXclip(QStringLiteral("text/rtf"),
                           "{\\rtf1 " + QByteArray(2000, '{') + words + QByteArray(2000, '}') + "}");
         },
         QStringLiteral("the copied RTF nests deeper than Kestrova reads")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype firstLine = log.lines().size();
        c.copy();
        std::cout << "[ measured ] " << c.name << ": poll " << lastPollMs << " ms" << std::endl;
        EXPECT_EQ(log.lines().mid(firstLine),
                  QStringList{QStringLiteral("Kestrova: ") + c.line + QStringLiteral("; copy skipped")});
        EXPECT_TRUE(database->loadAll().items.isEmpty());
    }
    EXPECT_TRUE(log.lines().filter(QString::fromUtf8(words)).isEmpty()) << "nothing of the content is logged";

    // The next readable copy is taken as ever.
    copyWithXclip(QStringLiteral("UTF8_STRING"), "readable again");
    const std::optional<ClipboardItem> item = newest(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->plainText, QStringLiteral("readable again"));
}

// A mark of concealed content counts wherever it stands in the owner's list
// of targets, however long; a list too long to read whole keeps the copy
// out (what it leaves unread may be the mark).
TEST_F(ClipboardMonitorX11Test, AConcealedMarkCountsAnywhereInALongListOfTargets)
{
    X11Pasteboard& x11 = x11Pasteboard.emplace(patient());
    pasteboard = &x11;
    startMonitor(x11);
    LogCapture log;
    const QString secret = ClipboardOwnerContent::secret();
    struct Case {
        const char* name;
        QStringList arguments;
        bool stored;
        QStringList lines;
    };
    const QList<Case> cases{
        {"the password manager's hint as the 600th target",
         {QStringLiteral("600"), QStringLiteral("x-kde-passwordManagerHint")},
         false,
         {}},
        {"the concealed type as the 600th target",
         {QStringLiteral("600"), QStringLiteral("org.nspasteboard.ConcealedType")},
         false,
         {}},
        {"more targets than are read",
         {QStringLiteral("5000")},
         false,
         {QStringLiteral("Kestrova: the clipboard owner's list of types could not be read; copy skipped")}},
        {"600 targets without a mark", {QStringLiteral("600")}, true, {}},
    };
    qsizetype count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype firstLine = log.lines().size();
        copyWithHelper(QStringLiteral("many-targets"), c.arguments);
        if (c.stored) {
            const std::optional<ClipboardItem> item = newest(++count);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->plainText, secret);
        } else {
            EXPECT_EQ(database->loadAll().items.size(), count);
        }
        EXPECT_EQ(log.lines().mid(firstLine), c.lines);
    }
    EXPECT_TRUE(log.lines().filter(secret).isEmpty()) << "nothing of the content is logged";
}
