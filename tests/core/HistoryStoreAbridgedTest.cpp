// A store launched over long items holds them abridged: they search as the
// whole items do, and whatever writes them (a refresh, a pinboard copy, the
// clipboard) writes the whole content from the database row.
#include "Core/Paste/PasteService.h"
#include "Core/Search/SearchEngine.h"
#include "HistoryStoreFixture.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/PasteboardType.h"
#include "SearchReference.h"

namespace {

// Adds two helpers to the shared fixture: a builder for long rich-text items and a reader for
// single rows.
class HistoryStoreAbridgedTest : public HistoryStoreFixture {
  protected:
    // A rich-text item whose text, HTML and RTF are all too long to load whole.
    static ClipboardItem longRichItem(double createdAt, const QString& tail = QStringLiteral(" the end"))
    {
        // The text is 2000 'a' characters plus the tail. Two items therefore share their start and
        // length whenever their tails have equal length; for example, " the end" and " THE END"
        // are both 8 characters.
        ClipboardItem item = text(QString(2000, u'a') + tail, createdAt);
        item.kind = ItemKind::richText;
        item.htmlString = QStringLiteral("<p>") + *item.plainText + QStringLiteral("</p>");
        // The HTML wraps the plain text in a paragraph and the RTF wraps its UTF-8 bytes. This
        // keeps all three fields long enough to be abridged together.
        item.rtfData = QByteArray("{\\rtf1 ") + item.plainText->toUtf8() + '}';
        item.sourceAppName = QStringLiteral("Writer");
        return item;
    }

    // Opens a fresh Database on the same directory, so it returns what the file holds rather than
    // the store's in-memory copy.
    std::optional<ClipboardItem> row(const QUuid& id) const { return Database(dbDir()).loadItem(id); }
};

// Concatenates unit the given number of times; a count of zero or less gives an empty string.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

// An abridged item completes to exactly the row that was seeded, and a whole item completes to
// itself. When the row is missing or cannot be read, the result is nullopt with exactly one log
// line.
TEST_F(HistoryStoreAbridgedTest, CompleteItemReadsTheWholeContentOrLogsWhyNot)
{
    const ClipboardItem stored = longRichItem(t0);
    seed({stored});
    HistoryStore& s = open();
    const ClipboardItem loaded = s.items().first();
    ASSERT_TRUE(loaded.abridged);
    EXPECT_EQ(s.completeItem(loaded), stored);

    // A whole item is its own completion; no row is read for it.
    ClipboardItem whole = text(QStringLiteral("never stored"), t0 + 1);
    EXPECT_EQ(s.completeItem(whole), whole);

    const QString idText = UuidText::format(stored.id);
    struct Case {
        const char* name;
        const char* sql;
        QString logStart;
    };
    // The cases run in order on the same store. The first empties the table and the second drops
    // it, so the second fails while preparing the statement instead of finding no row.
    const Case cases[] = {
        {"row deleted", "DELETE FROM items;",
         QStringLiteral("Kestrova HistoryStore: item ") + idText + QStringLiteral(" is no longer in the database")},
        {"table unreadable", "DROP TABLE items;",
         QStringLiteral("Kestrova HistoryStore: failed to load the content of item ") + idText +
             QStringLiteral(": Could not prepare statement <")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute(c.sql);
        // The capture starts after the SQL runs, so only the lines written by completeItem are
        // counted.
        LogCapture log;
        EXPECT_EQ(s.completeItem(loaded), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(c.logStart)) << log.lines().first().toStdString();
    }
}

// A capture whose text equals the abridged newest item's whole text counts as a refresh. If only
// the ending differs, it becomes a new item.
TEST_F(HistoryStoreAbridgedTest, ACaptureComparesWithTheWholeContentOfAnAbridgedNewestItem)
{
    const ClipboardItem stored = longRichItem(t0);
    seed({text(QStringLiteral("older"), t0 - 10), stored});
    HistoryStore& s = open();
    ASSERT_TRUE(s.items().first().abridged);

    // The same text (other HTML, another application): a refresh. Memory
    // keeps the abridged item with its new date; the row stays whole.
    ClipboardItem same = longRichItem(clock.now());
    same.htmlString = QStringLiteral("<b>other</b>");
    same.sourceAppName = QStringLiteral("Other");
    s.addCapturedItem(same);
    ASSERT_EQ(s.items().size(), 2);
    EXPECT_EQ(s.items().first().id, stored.id);
    EXPECT_TRUE(s.items().first().abridged);
    EXPECT_EQ(s.items().first().createdAt, clock.now());
    ClipboardItem refreshed = stored;
    refreshed.createdAt = clock.now();
    // Only createdAt changes in the row. The capture's other HTML and application name are not
    // written over the whole stored content.
    EXPECT_EQ(row(stored.id), refreshed);

    // The same start and the same length, another ending: a new item.
    clock.advance(5);
    const ClipboardItem differentEnd = longRichItem(clock.now(), QStringLiteral(" THE END"));
    s.addCapturedItem(differentEnd);
    // The order is newest first: the new item, the refreshed one, then "older", whose id is read
    // from memory.
    EXPECT_EQ(ids(s.items()), (QList<QUuid>{differentEnd.id, stored.id, s.items().last().id}));
    EXPECT_EQ(row(differentEnd.id), differentEnd);
    EXPECT_EQ(row(stored.id), refreshed);
}

// Copying history items to a pinboard writes each copy's row from the source's whole row. A source
// whose row is gone is skipped with a log line.
TEST_F(HistoryStoreAbridgedTest, APinboardCopyOfAnAbridgedItemStoresTheWholeContent)
{
    const ClipboardItem stored = longRichItem(t0);
    const ClipboardItem gone = longRichItem(t0 - 1, QStringLiteral(" gone"));
    seed({stored, gone});
    HistoryStore& s = open();
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("red"));
    // The row is deleted after open(), so memory still holds the item, abridged, while the
    // database no longer has it.
    execute(("DELETE FROM items WHERE id = '" + UuidText::format(gone.id) + "';").toUtf8().constData());

    LogCapture log;
    s.addItems({stored.id, gone.id}, board.id);
    const QList<ClipboardItem> copies = s.itemsIn(board.id);
    // The copy of the item whose row is gone would have lost its content.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Kestrova HistoryStore: item ") + UuidText::format(gone.id) +
                                       QStringLiteral(" is no longer in the database")});
    const ClipboardItem& copy = copies.first();
    EXPECT_TRUE(copy.abridged);
    // In memory the copy stays abridged and holds the same shortened text as the last history
    // item.
    EXPECT_EQ(copy.plainText, s.items().last().plainText);

    // The copy's row is the stored whole item with only its id, pinboard and sort order replaced.
    ClipboardItem expected = stored;
    expected.id = copy.id;
    expected.pinboardID = board.id;
    expected.sortOrder = copy.sortOrder;
    EXPECT_EQ(row(copy.id), expected);
    EXPECT_EQ(row(stored.id), stored);
    // The copy completes from its own row.
    EXPECT_EQ(s.completeItem(copy), expected);
}

// Pasting an abridged item writes the whole text, HTML and RTF to the pasteboard. If the row is
// gone, nothing is written and the reason is logged.
TEST_F(HistoryStoreAbridgedTest, PastingAnAbridgedItemWritesItsWholeText)
{
    const ClipboardItem stored = longRichItem(t0);
    seed({stored});
    HistoryStore& s = open();
    MemoryPasteboard pasteboard;
    FakeWorkspace workspace;
    FakeKeystrokeSender keystrokes;
    FakeAccessibilityTrust trust;
    FakeCodeIdentity identity;
    // The last argument hands the service the store's completeItem, which is how it reaches the
    // whole content of an abridged item.
    PasteService service(PasteContext{pasteboard, workspace, keystrokes, trust, identity, defaults, scheduler,
                                      imagesDir(), [&](const ClipboardItem& item) { return s.completeItem(item); }});
    const ClipboardItem loaded = s.items().first();
    ASSERT_TRUE(loaded.abridged);

    ASSERT_TRUE(service.copyToPasteboard(loaded, false));
    ASSERT_EQ(pasteboard.items().size(), 1);
    EXPECT_EQ(pasteboard.items().first().data(PasteboardType::string()), stored.plainText->toUtf8());
    EXPECT_EQ(pasteboard.items().first().data(PasteboardType::html()), stored.htmlString->toUtf8());
    EXPECT_EQ(pasteboard.items().first().data(PasteboardType::rtf()), stored.rtfData);

    // Without its row the item is not written at all.
    execute("DELETE FROM items;");
    // This snapshot shows that the failed copy leaves the pasteboard exactly as it was.
    const QList<PasteboardItem> before = pasteboard.items();
    LogCapture log;
    EXPECT_FALSE(service.copyToPasteboard(loaded, true));
    EXPECT_EQ(pasteboard.items(), before);
    EXPECT_TRUE(log.contains(QStringLiteral("Kestrova: the content of item ") + UuidText::format(stored.id) +
                             QStringLiteral(" could not be read; nothing written to the pasteboard")));
}

// Both the reference search and the search engine must give the same results over abridged items
// as over the whole items. The texts put matches and large grapheme clusters around the 1024th
// character.
TEST_F(HistoryStoreAbridgedTest, SearchOverAbridgedItemsEqualsSearchOverWholeItems)
{
    QString marks;
    // These are 3000 combining marks cycling through U+0300 to U+036F. They all join the character
    // before them, so that single character is very long.
    for (int i = 0; i < 3000; ++i)
        marks += QChar(char16_t(0x300 + i % 0x70));
    // A family emoji built from four people joined by zero-width joiners: several code points that
    // form one grapheme.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QStringList texts = {
        // A word that straddles the 1024th character, one wholly after it.
        QString(1020, u'l') + QStringLiteral(" needle beyond ") + QString(3000, u'z'),
        // The first character is huge: the search reads far into the text.
        QStringLiteral("x") + marks + QStringLiteral(" needle beyond ") + QString(3000, u'q'),
        // A huge character ends the first 1024.
        QString(1023, u'm') + QStringLiteral("e") + marks + QStringLiteral(" beyond"),
        repeated(family + QStringLiteral(" "), 600) + QStringLiteral("beyond"),
        repeated(QStringLiteral("\U0001F1E9\U0001F1EA"), 1100) + QStringLiteral("beyond"),
        repeated(QStringLiteral("Stra\u00dfe needle "), 200),
        QStringLiteral("a short needle"),
    };
    QList<ClipboardItem> whole;
    // createdAt falls by one second per index, so the items come out newest first in the order of
    // texts. Even indexes get Terminal and odd indexes get Writer.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ClipboardItem item = text(texts[i], t0 - double(i));
        item.sourceAppName = i % 2 ? QStringLiteral("Writer") : QStringLiteral("Terminal");
        // Item 1 becomes rich text whose HTML holds "needle" only at its start, followed by 5000
        // 'h' characters, so the HTML is long as well.
        if (i == 1) {
            item.kind = ItemKind::richText;
            item.htmlString = QStringLiteral("<p>needle</p>") + QString(5000, u'h');
        }
        whole << item;
    }
    seed(whole);
    const QList<ClipboardItem> abridged = open().items();
    ASSERT_EQ(ids(abridged), ids(whole));
    // Only "a short needle" is short enough to load whole.
    EXPECT_EQ(std::count_if(abridged.cbegin(), abridged.cend(), [](const ClipboardItem& i) { return i.abridged; }), 6);
    for (qsizetype i = 0; i < whole.size(); ++i)
        EXPECT_EQ(SearchReference::searchFields(abridged[i]), SearchReference::searchFields(whole[i])) << i;

    const QString queries[] = {QStringLiteral("needle"),
                               QStringLiteral("beyond"),
                               QStringLiteral("zz"),
                               QStringLiteral("l needle"),
                               QStringLiteral("app:writer"),
                               QStringLiteral("type:text e"),
                               family,
                               QStringLiteral("strasse"),
                               QStringLiteral("\U0001F1E9")};
    // For each query, the reference search over the whole items sets the expected ids. The
    // reference over abridged items and the engine over both kinds must match it.
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        const QList<QUuid> expected = ids(SearchReference::filter(whole, query));
        EXPECT_EQ(ids(SearchReference::filter(abridged, query)), expected);
        EXPECT_EQ(ids(SearchEngine::filter(whole, query)), expected);
        EXPECT_EQ(ids(SearchEngine::filter(abridged, query)), expected);
    }
}
