/*
 * Runs a headless self-test when "--smoke" appears among the arguments. It makes a uniquely named
 * folder under TMPDIR (or /tmp), drives Database through inserts, loads, pruning and pinboard
 * deletion, then runs SearchEngine::filter over three hand-built items. Each check goes through
 * expect, which throws CheckFailed with a message. runIfRequested catches that or any
 * std::exception, removes the folder, prints the reason to stderr and exits with status 1. On
 * success it removes the folder, prints "SMOKE OK" and exits with 0, so control never returns to
 * the caller once the flag is seen.
 */
#include "App/SmokeRunner.h"

#include "Core/Clock.h"
#include "Core/Models/UuidText.h"
#include "Core/Search/SearchEngine.h"
#include "Core/Store/Database.h"

#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace SmokeRunner {

namespace {

// A reserved documentation domain; 24 characters, path "/page".
const QString kSelfTestURL = QStringLiteral("https://example.org/page");

// Throwing makes the first failed check end the run. The message is kept only as a pointer, and
// every caller passes a string literal.
void expect(bool condition, const char* what)
{
    if (!condition) throw CheckFailed{what};
}

// The returned pointer points into the list, so it is valid only until that list is reassigned or
// changed; the callers use it before the next loadAll.
const ClipboardItem* findItem(const QList<ClipboardItem>& items, const QUuid& id)
{
    for (const ClipboardItem& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// std::exit does not unwind the stack, so each caller removes the test folder before calling this.
[[noreturn]] void fail(const QString& reason)
{
    std::fprintf(stderr, "Kestrova self-test failed: %s\n", reason.toUtf8().constData());
    std::fflush(stderr);
    std::exit(1);
}

// The self-test's text and link items (ASCII texts: characters and bytes alike).
ClipboardItem textItem(const QString& text, double createdAt, const char* bundleID = nullptr,
                       const char* appName = nullptr)
{
    ClipboardItem item;
    // A fresh random id for each item keeps them from colliding in the store and in findItem.
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = text;
    if (bundleID) item.sourceAppBundleID = QString::fromLatin1(bundleID);
    if (appName) item.sourceAppName = QString::fromLatin1(appName);
    item.createdAt = createdAt;
    item.charCount = text.size();
    item.byteCount = text.size();
    return item;
}

ClipboardItem linkItem(double createdAt)
{
    // Built through textItem, so plainText also holds the URL; only kind and urlString are changed
    // afterwards.
    ClipboardItem item = textItem(kSelfTestURL, createdAt, "com.apple.Safari", "Safari");
    item.kind = ItemKind::link;
    item.urlString = kSelfTestURL;
    return item;
}

} // namespace

void checkDatabase(const std::filesystem::path& directory)
{
    Database db(directory);
    Database::Contents contents = db.loadAll();
    expect(contents.items.isEmpty() && contents.pinboards.isEmpty(), "a new store is empty");

    // a is 120 seconds older than b, so a newest-first load must list b first.
    const double now = SystemClock::shared().now();
    const ClipboardItem a = textItem(QStringLiteral("hello world"), now - 120, "com.apple.TextEdit", "TextEdit");
    const ClipboardItem b = linkItem(now);

    db.insert(a);
    db.insert(b);

    contents = db.loadAll();
    expect(contents.items.size() == 2, "two items after two inserts");
    expect(contents.items.first().id == b.id, "the newest item comes first");
    const ClipboardItem* loadedA = findItem(contents.items, a.id);
    expect(loadedA != nullptr, "the text item reads back");
    // 11 is the length of "hello world". createdAt is compared within one second rather than
    // exactly.
    expect(loadedA->kind == ItemKind::text && loadedA->plainText == a.plainText && loadedA->charCount == 11 &&
               !loadedA->pinboardID && std::fabs(loadedA->createdAt - a.createdAt) < 1.0,
           "the text item's fields read back");
    const ClipboardItem* loadedB = findItem(contents.items, b.id);
    expect(loadedB != nullptr, "the link item reads back");
    expect(loadedB->kind == ItemKind::link && loadedB->urlString == kSelfTestURL &&
               loadedB->sourceAppName == QStringLiteral("Safari"),
           "the link item's fields read back");

    // pruneHistory(1) keeps one history item and returns what it removed, which here must be the
    // older item a.
    QList<ClipboardItem> pruned = db.pruneHistory(1);
    expect(pruned.size() == 1 && pruned.first().id == a.id, "pruning to one removes the older item");
    contents = db.loadAll();
    expect(contents.items.size() == 1 && contents.items.first().id == b.id, "the newest item survives pruning");

    const Pinboard p{QUuid::createUuid(), QStringLiteral("Snippets"), QStringLiteral("purple"), 1};
    db.insert(p);

    ClipboardItem c = textItem(QStringLiteral("pinned snippet"), now);
    c.pinboardID = p.id;
    // Assigning c to a pinboard takes it out of history, so the later pruneHistory(1) still sees
    // one history item and removes nothing.
    c.sortOrder = 10;
    db.insert(c);

    contents = db.loadAll();
    expect(contents.pinboards.size() == 1 && contents.pinboards.first().id == p.id &&
               contents.pinboards.first().name == p.name && contents.pinboards.first().colorName == p.colorName,
           "the pinboard reads back");
    expect(contents.items.size() == 2, "the pinned item reads back");

    expect(db.pruneHistory(1).isEmpty(), "pruning never touches pinboard items");

    // Deleting the pinboard returns its items, and the following load shows they are gone along
    // with it, leaving only b.
    const QList<ClipboardItem> deleted = db.deletePinboard(p.id);
    expect(deleted.size() == 1 && deleted.first().id == c.id, "deleting the pinboard returns its item");

    contents = db.loadAll();
    expect(contents.pinboards.isEmpty() && contents.items.size() == 1 && contents.items.first().id == b.id,
           "only the history item remains");
}

void checkSearchEngine()
{
    // Built in the order text, link, image, each at the time it is built.
    const ClipboardItem text =
        textItem(QStringLiteral("hello world"), SystemClock::shared().now(), "com.apple.TextEdit", "TextEdit");
    const ClipboardItem link = linkItem(SystemClock::shared().now());

    ClipboardItem image;
    image.id = QUuid::createUuid();
    image.kind = ItemKind::image;
    image.imageFileName = QStringLiteral("shot.png");
    image.thumbFileName = QStringLiteral("shot-thumb.png");
    image.sourceAppBundleID = QStringLiteral("com.apple.Preview");
    image.sourceAppName = QStringLiteral("Preview");
    image.createdAt = SystemClock::shared().now();
    image.pixelSize = PixelSize{100, 50};
    image.byteCount = 4096;

    // Link comes first in the input, so the fuzzy check passes only if the result puts the text
    // item ahead of the link.
    const QList<ClipboardItem> items{link, text, image};

    // Both the empty query and the whitespace-only query must return every item.
    expect(SearchEngine::filter(items, QString()).size() == items.size(), "an empty query keeps every item");
    expect(SearchEngine::filter(items, QStringLiteral("   ")).size() == items.size(), "a blank query keeps every item");
    const QList<ClipboardItem> links = SearchEngine::filter(items, QStringLiteral("type:link"));
    expect(links.size() == 1 && links.first().id == link.id, "a kind filter keeps only its kind");
    const QList<ClipboardItem> fuzzy = SearchEngine::filter(items, QStringLiteral("wrld"));
    expect(!fuzzy.isEmpty() && fuzzy.first().id == text.id, "a scattered term finds and ranks its text first");
    // A query made of letters no item contains must return an empty list.
    expect(SearchEngine::filter(items, QStringLiteral("zqxjv")).isEmpty(), "letters in no item match nothing");
}

void cleanUp(const std::filesystem::path& directory)
{
    // The error_code overload keeps a missing folder or a failed removal from throwing, including
    // during cleanup after a failure.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void runIfRequested(int argc, char** argv)
{
    bool requested = false;
    for (int i = 1; i < argc; ++i) {
        // Every argument is scanned, so the flag may stand anywhere, but only an exact match
        // counts.
        if (std::strcmp(argv[i], "--smoke") == 0) requested = true;
    }
    if (!requested) return;

    // The temporary directory as the environment names it; unlike
    // QDir::tempPath() a missing one is not replaced by the current folder.
    QString temp = qEnvironmentVariable("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    if (temp.isEmpty()) temp = QStringLiteral("/tmp");
    // A random UUID in the folder name keeps concurrent runs from sharing one store.
    const std::filesystem::path directory =
        std::filesystem::path(temp.toStdString()) /
        (QStringLiteral("kestrova-smoke-") + UuidText::format(QUuid::createUuid())).toStdString();
    try {
        checkDatabase(directory);
        checkSearchEngine();
    } catch (const CheckFailed& failed) {
        // Cleanup comes before fail because fail exits without unwinding.
        cleanUp(directory);
        fail(QString::fromUtf8(failed.what));
    } catch (const std::exception& error) {
        cleanUp(directory);
        fail(QString::fromUtf8(error.what()));
    }
    cleanUp(directory);
    std::fputs("SMOKE OK\n", stdout);
    std::fflush(stdout);
    // Exiting here keeps the program's normal startup from running after a successful test.
    std::exit(0);
}

} // namespace SmokeRunner
