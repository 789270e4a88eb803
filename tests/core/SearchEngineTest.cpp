/*
 * Tests SearchEngine::filter, match and narrows on ClipboardItem lists, mostly by checking that
 * their order equals SearchReference::filter on the same input. A query holds terms that must all
 * match the item's text, file names, link, color or application name, plus type:/kind: and
 * app:/source: filters. Results order by score, then newer createdAt, then input order;
 * filter-only queries order by date. Several tests share one SearchFieldCache across calls. They
 * check that fields cached for an id are rebuilt when its content changes, even in a buffer the
 * caller rewrites in place. They also check that entries left unused for long enough are dropped.
 */
#include "Core/Search/SearchEngine.h"

#include "App/SmokeRunner.h"
#include "Core/Search/SearchFieldCache.h"
#include "SearchReference.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Builds an item with a fresh id. createdAt defaults to 0 and kind to text; other fields stay
// unset.
ClipboardItem textItem(const QString& text, double createdAt = 0, ItemKind kind = ItemKind::text)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.plainText = text;
    item.createdAt = createdAt;
    return item;
}

// Takes the item by value and returns the copy with both application fields set, so the caller's
// item is untouched.
ClipboardItem fromApp(ClipboardItem item, const QString& name, const QString& bundleID)
{
    item.sourceAppName = name;
    item.sourceAppBundleID = bundleID;
    return item;
}

QList<QUuid> ids(const QList<ClipboardItem>& items)
{
    QList<QUuid> result;
    for (const ClipboardItem& item : items)
        result.append(item.id);
    return result;
}

// Uses the overload without a cache argument and keeps only ids, so tests compare order by
// identity.
QList<QUuid> search(const QList<ClipboardItem>& items, const QString& query)
{
    return ids(SearchEngine::filter(items, query));
}

// 9,000 short texts and links of a few words, newest first, a third from one
// application: long enough to be scored in pieces, short enough for the plain
// reference.
QList<ClipboardItem> wordItems(unsigned seed)
{
    // Seeded, so the same seed always builds the same list.
    std::mt19937 random(seed);
    const QString words[] = {"alpha", "Beta",  "gamma", "report",        "repo",
                             "hello", "wörld", "x-y",   "https://a.b/c", "naïve"};
    QList<ClipboardItem> items;
    for (int i = 0; i < 9000; ++i) {
        QString text;
        for (int w = 0, n = 1 + int(random() % 5); w < n; ++w)
            text += words[random() % std::size(words)] + u' ';
        // The date falls by one every three items, so runs of three share a date: i = 0 to 2 get
        // 1e9, i = 3 to 5 get 1e9 - 1. Every seventh item is a link.
        ClipboardItem item = textItem(text, 1e9 - i / 3, i % 7 == 0 ? ItemKind::link : ItemKind::text);
        // Every third item, starting with the first, comes from the same application, giving app:
        // needles a third of the list to match.
        if (i % 3 == 0) item = fromApp(item, "Terminal", "org.gnome.Terminal");
        items.append(item);
    }
    return items;
}

} // namespace

TEST(SearchEngineTest, SmokeSearchCheckPasses)
{
    // SmokeRunner::checkSearchEngine is expected to return without throwing.
    EXPECT_NO_THROW(SmokeRunner::checkSearchEngine());
}

TEST(SearchEngineTest, BlankQueriesKeepTheListAndUnsatisfiableOnesEmptyIt)
{
    const QList<ClipboardItem> items{textItem("b", 1), textItem("hello", 3), textItem("a", 2)};
    // Empty or whitespace-only queries, and a type filter with an empty quoted value, return the
    // input list itself, in its order.
    for (const QString& query : {QString(), QStringLiteral("   "), QStringLiteral("\t\n"), QStringLiteral("type: ''")})
        EXPECT_EQ(SearchEngine::filter(items, query), items) << query.toStdString();
    // An unknown type value matches no item, so it empties the result even though hello alone
    // would match.
    EXPECT_TRUE(SearchEngine::filter(items, QStringLiteral("hello type:zzz")).isEmpty());
    EXPECT_TRUE(SearchEngine::filter(items, QStringLiteral("kind:pic")).isEmpty());
}

TEST(SearchEngineTest, FilterOnlyQueriesOrderByDateThenInputOrder)
{
    // A pinboard-like order that is not by date; equal dates keep input order.
    const ClipboardItem a = textItem("a", 1);
    const ClipboardItem b = textItem("b", 3);
    const ClipboardItem c = textItem("c", 2, ItemKind::richText);
    const ClipboardItem d = textItem("d", 3);
    ClipboardItem image;
    image.id = QUuid::createUuid();
    image.kind = ItemKind::image;
    image.createdAt = 9;
    const QList<ClipboardItem> items{a, b, image, c, d};
    // type:text also takes the richText item c. b and d, both dated 3, keep input order ahead of c
    // (2) and a (1), and the image is left out.
    EXPECT_EQ(search(items, "type:text"), (QList<QUuid>{b.id, d.id, c.id, a.id}));
    EXPECT_EQ(search(items, "type:rtf"), (QList<QUuid>{c.id}));
    // Two type filters act as alternatives: the image passes though no item is a link.
    EXPECT_EQ(search(items, "type:image type:link"), (QList<QUuid>{image.id}));
}

TEST(SearchEngineTest, RanksByScoreThenDateThenInputOrder)
{
    const ClipboardItem exact = textItem("hello", 1);
    const ClipboardItem prefixOld = textItem("hello world", 2);
    const ClipboardItem prefixNew = textItem("hello world", 5);
    const ClipboardItem prefixSameDate = textItem("hello world", 5);
    const ClipboardItem scattered = textItem("h-e-l-l-o", 9);
    const ClipboardItem none = textItem("goodbye", 9);
    const QList<ClipboardItem> items{none, scattered, prefixOld, prefixNew, exact, prefixSameDate};
    // Case is ignored. The exact match ranks first although it is oldest. The three prefix hits
    // follow, newer first, with the two dated 5 in input order. h-e-l-l-o matches by its letters
    // in order and ranks last despite the newest date. goodbye is dropped.
    EXPECT_EQ(search(items, "HELLO"),
              (QList<QUuid>{exact.id, prefixNew.id, prefixSameDate.id, prefixOld.id, scattered.id}));
}

TEST(SearchEngineTest, EveryTermMustMatchAndScoresAdd)
{
    const ClipboardItem both = textItem("quarterly report draft", 1);
    const ClipboardItem oneTwice = textItem("report report", 2);
    const ClipboardItem onlyReport = textItem("report", 3);
    const QList<ClipboardItem> items{onlyReport, oneTwice, both};
    // Only the item holding both terms survives, and one term absent from every item empties the
    // result.
    EXPECT_EQ(search(items, "report quarterly"), (QList<QUuid>{both.id}));
    EXPECT_TRUE(search(items, "report zqxjv").isEmpty());
    // "report" twice counts twice: the whole-field match (1400 + 1400) beats
    // two prefix hits, which beat two hits after a space.
    EXPECT_EQ(search(items, "report report"), (QList<QUuid>{onlyReport.id, oneTwice.id, both.id}));
}

TEST(SearchEngineTest, ApplicationNamesAndBundleIdentifiers)
{
    const ClipboardItem editor = fromApp(textItem("alpha", 1), "Text Editor", "org.gnome.TextEditor");
    const ClipboardItem browser = fromApp(textItem("beta", 2), "Firefox", "org.mozilla.firefox");
    const ClipboardItem unknown = textItem("gamma", 3);
    const QList<ClipboardItem> items{unknown, browser, editor};

    // A term finds the application's name, never its bundle identifier.
    EXPECT_EQ(search(items, "firefox"), (QList<QUuid>{browser.id}));
    EXPECT_EQ(search(items, "editor"), (QList<QUuid>{editor.id}));
    // gnome and mozilla appear only in bundle identifiers, which plain terms never search.
    EXPECT_TRUE(search(items, "gnome").isEmpty());
    EXPECT_TRUE(search(items, "mozilla").isEmpty());
    // An app needle finds either, contiguously; every needle must be found.
    EXPECT_EQ(search(items, "app:GNOME"), (QList<QUuid>{editor.id}));
    // source: works as app: does, and both needles must be found in the same item.
    EXPECT_EQ(search(items, "source:fire app:mozilla"), (QList<QUuid>{browser.id}));
    // fire is only in the browser's fields and gnome only in the editor's, so no item has both.
    EXPECT_TRUE(search(items, "app:fire app:gnome").isEmpty());
    // Unlike a plain term, an app needle needs its letters together: f, f, x stand in order in
    // Firefox, yet nothing matches.
    EXPECT_TRUE(search(items, "app:ffx").isEmpty());
    // With no scoring term the two matches order by date, browser (2) before editor (1); the item
    // with no application never matches.
    EXPECT_EQ(search(items, "app:org"), (QList<QUuid>{browser.id, editor.id}));
    EXPECT_EQ(search(items, "app:org beta"), (QList<QUuid>{browser.id}));
}

TEST(SearchEngineTest, FileNamesAndLinksAreSearchedBesideTheText)
{
    ClipboardItem file;
    file.id = QUuid::createUuid();
    file.kind = ItemKind::file;
    // The second path ends in a slash, yet its last component Budget is still searched, without
    // regard to case.
    file.fileURLPaths = {QStringLiteral("/home/ann/notes.txt"), QStringLiteral("/home/ann/Budget/")};
    file.plainText = file.fileURLPaths.join(u'\n');
    file.createdAt = 1;
    const ClipboardItem mention = textItem("notes.txt is attached", 2);
    ClipboardItem color;
    color.id = QUuid::createUuid();
    color.kind = ItemKind::color;
    color.colorHex = QStringLiteral("#12ABEF");
    color.createdAt = 3;
    const QList<ClipboardItem> items{color, mention, file};
    // The file's whole name scores 1400 and so beats a newer prefix hit.
    EXPECT_EQ(search(items, "notes.txt"), (QList<QUuid>{file.id, mention.id}));
    EXPECT_EQ(search(items, "budget"), (QList<QUuid>{file.id}));
    // The color's hex is found case-insensitively, the '#' included.
    EXPECT_EQ(search(items, "#12abef"), (QList<QUuid>{color.id}));
}

TEST(SearchEngineTest, TextBeyondTheFirst1024CharactersIsNeverMatched)
{
    // 1023 a's then Xylophone: only the X lies within the first 1024 characters. So ax matches,
    // letters in order, while xy and phone need characters past the cut.
    const ClipboardItem longText = textItem(QString(1023, u'a') + QStringLiteral("Xylophone"), 1);
    const QList<ClipboardItem> items{longText};
    EXPECT_EQ(search(items, "ax"), QList<QUuid>{longText.id});
    EXPECT_TRUE(search(items, "xy").isEmpty());
    EXPECT_TRUE(search(items, "phone").isEmpty());
}

TEST(SearchEngineTest, ChangedContentUnderTheSameIdIsSearchedAnew)
{
    // Every step keeps the id and changes one field; the next search must see the change, not a
    // result kept for that id.
    ClipboardItem item = textItem("first version", 1);
    EXPECT_EQ(search({item}, "first"), QList<QUuid>{item.id});
    item.plainText = QStringLiteral("second version");
    EXPECT_TRUE(search({item}, "first").isEmpty());
    EXPECT_EQ(search({item}, "second"), QList<QUuid>{item.id});
    item.sourceAppName = QStringLiteral("Terminal");
    EXPECT_EQ(search({item}, "terminal"), QList<QUuid>{item.id});
    item.sourceAppBundleID = QStringLiteral("org.example.Term");
    EXPECT_EQ(search({item}, "app:example"), QList<QUuid>{item.id});
    // With the text reset, the file path is the only content, and its name is what is found.
    item.plainText.reset();
    item.fileURLPaths = {QStringLiteral("/x/first.txt")};
    EXPECT_EQ(search({item}, "first.txt"), QList<QUuid>{item.id});
    item.fileURLPaths[0] = QStringLiteral("/x/other.txt");
    EXPECT_TRUE(search({item}, "first.txt").isEmpty());

    // A text over a buffer the caller owns and rewrites in place: the cache
    // must not trust the shared pointer. (Only a long text is kept in the
    // caller's buffer; a short one is copied into UTF-8.)
    std::u16string buffer = u"abc abc" + std::u16string(ItemText::maxUtf8Units, u' ');
    item.fileURLPaths.clear();
    // fromRawData makes the QString read buffer without copying it, so the copy_n below changes
    // the item's text with no assignment to it.
    item.plainText = QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), qsizetype(buffer.size()));
    ASSERT_TRUE(item.plainText.utf16());
    EXPECT_EQ(search({item}, "abc"), QList<QUuid>{item.id});
    std::copy_n(u"xyz xyz", 7, buffer.begin());
    EXPECT_TRUE(search({item}, "abc").isEmpty());
    EXPECT_EQ(search({item}, "xyz"), QList<QUuid>{item.id});

    // The same for a file list over an array the caller owns.
    QString paths[] = {QString::fromLatin1("/docs/alpha.txt")}; // on the heap
    item.plainText.reset();
    // fromReadOnlyData makes the list read paths without copying it, so assigning paths[0] changes
    // the item's file list in place.
    item.fileURLPaths = QStringList::fromReadOnlyData(paths);
    EXPECT_EQ(search({item}, "alpha"), QList<QUuid>{item.id});
    paths[0] = QString::fromLatin1("/docs/omega.txt");
    EXPECT_TRUE(search({item}, "alpha").isEmpty());
    EXPECT_EQ(search({item}, "omega"), QList<QUuid>{item.id});
}

// A text's field points into the text's own bytes. The same text read
// again into a buffer of its own, while the first goes away, keeps the
// fields, which must then read the new buffer.
TEST(SearchEngineTest, TheSameTextInANewBufferIsSearchedOnceTheOldOneIsGone)
{
    // Short ASCII, mixed case and non-ASCII texts, plus two over 1100 characters, so both the
    // copied and the caller-held texts are covered.
    const QString contents[] = {"plain words here", "Mixed Case Words", "Ärger über ΟΔΟΣ",
                                QString(1100, u'b') + " tail", "ünïcode " + QString(1100, u'c')};
    const auto texts = [](const QList<ClipboardItem>& items) {
        QStringList result;
        for (const ClipboardItem& item : items)
            result.append(item.plainText.value_or(QString()));
        return result;
    };
    SearchEngine::SearchFieldCache cache;
    for (const QString& text : contents) {
        SCOPED_TRACE(text.left(24).toStdString());
        ClipboardItem item = textItem(text, 1);
        // The query is the text's first five characters lowercased, for example plain or mixed.
        const QString word = text.left(5).toLower();
        {
            // The first list lives only inside this block, so once it ends, the cached fields are
            // the only users of the old list's items.
            const QList<ClipboardItem> first{item, textItem("other", 0)};
            EXPECT_EQ(SearchEngine::filter(first, word, cache).size(), 1);
        }
        item.plainText = QString(text.constData(), text.size()); // the cache now holds the old bytes alone
        const QList<ClipboardItem> second{item, textItem("other", 0)};
        // The query set is the prefix, a query that matches nothing, the prefix's last two letters
        // and a single letter. Each result must equal the reference's.
        for (const QString& query : {word, QStringLiteral("zzz"), word.right(2), QStringLiteral("o")})
            EXPECT_EQ(texts(SearchEngine::filter(second, query, cache)), texts(SearchReference::filter(second, query)))
                << query.toStdString();
    }
}

TEST(SearchEngineTest, IdleEntriesLeaveTheCache)
{
    SearchEngine::SearchFieldCache cache;
    const QList<ClipboardItem> history{textItem("one", 1), textItem("two", 2), textItem("three", 3)};
    const QList<ClipboardItem> pinboard{textItem("pinned", 1)};
    SearchEngine::filter(history, QStringLiteral("o"), cache);
    // Each item searched adds one entry, three here.
    EXPECT_EQ(cache.size(), 3);
    // A short visit elsewhere keeps the history's entries; a long one drops them.
    const quint64 idle = SearchEngine::SearchFieldCache::kMaxIdleSearches;
    // One search fewer than kMaxIdleSearches on another list keeps the history's entries, so the
    // pinboard's one makes four.
    for (quint64 i = 0; i + 1 < idle; ++i)
        SearchEngine::filter(pinboard, QStringLiteral("p"), cache);
    EXPECT_EQ(cache.size(), 4);
    // Further searches leave the history's entries unused well past kMaxIdleSearches, and only the
    // pinboard's entry remains.
    for (quint64 i = 0; i < idle; ++i)
        SearchEngine::filter(pinboard, QStringLiteral("p"), cache);
    EXPECT_EQ(cache.size(), 1);
}

TEST(SearchEngineTest, AnIdListedTwiceWithTwoContentsIsSearchedRightAcrossLists)
{
    // One id, two contents: each build replaces the other in the map by id,
    // while the slot of the other position still holds its own fields. Other
    // lists in between release entries and build new ones in their place.
    ClipboardItem first = fromApp(textItem("alpha one", 3), "Terminal", "org.gnome.Terminal");
    // The copy keeps first's id; only its text and application name differ.
    ClipboardItem second = first;
    second.plainText = QStringLiteral("beta two");
    second.sourceAppName = QStringLiteral("Files");
    const QList<ClipboardItem> twice{first, second, textItem("gamma alpha", 1)};
    const QList<ClipboardItem> others{textItem("delta beta", 2), textItem("epsilon", 1)};
    // The same two contents in the opposite order, so the position holding each content changes
    // between lists.
    const QList<ClipboardItem> reversed{second, first};
    const auto texts = [](const QList<ClipboardItem>& items) {
        QStringList result;
        for (const ClipboardItem& item : items)
            result.append(item.plainText.value_or(QString()));
        return result;
    };
    SearchEngine::SearchFieldCache cache;
    const QString queries[] = {"alpha", "beta", "files", "terminal", "app:gnome", "one", "two", "a"};
    // kMaxIdleSearches + 8 rounds cycle the three lists, so entries for one list go idle while
    // others are searched and must be rebuilt correctly. Results are compared by text because ids
    // repeat.
    for (int round = 0; round < int(SearchEngine::SearchFieldCache::kMaxIdleSearches) + 8; ++round) {
        const QList<ClipboardItem>& list = round % 3 == 0 ? twice : round % 3 == 1 ? others : reversed;
        const QString& query = queries[std::size_t(round) % std::size(queries)];
        EXPECT_EQ(texts(SearchEngine::filter(list, query, cache)), texts(SearchReference::filter(list, query)))
            << "round " << round << ", query " << query.toStdString();
    }
}

TEST(SearchEngineTest, AgreesWithThePlainRulesOnAVariedHistory)
{
    std::mt19937 random(7);
    // Words with combining marks, letters whose lower case changes form or length, CJK, emoji, CR
    // LF, blanks and punctuation. Some are prefixes or scattered letters of others, such as wrld
    // and hw.
    const QString words[] = {
        "hello",    "World", "report", "Q3",    "invoice#42", "naïve", "café",     "STRASSE", "straße",
        "e\u0301t", "東京",  "😀",      "a-b_c", "/usr/bin",   "x",     "\r\n",     "  ",      "Report.PDF",
        "İstanbul", "ΟΔΟΣ",  "\u0301", "wrld",  "hw",         "ab",    "https://", "#FF00aa", "file.txt",
    };
    // Two entries have an empty name or an empty bundle identifier, so each application field is
    // tested alone.
    const QString apps[][2] = {{"Text Editor", "org.gnome.TextEditor"},
                               {"Firefox", "org.mozilla.firefox"},
                               {"Terminal", "org.gnome.Terminal"},
                               {"", "com.example.Empty"},
                               {"Café", ""}};
    auto phrase = [&](int maxWords) {
        QString s;
        const int count = 1 + int(random() % maxWords);
        for (int i = 0; i < count; ++i)
            s += words[random() % std::size(words)] + (random() % 3 ? " " : "");
        return s;
    };

    QList<ClipboardItem> items;
    for (int i = 0; i < 300; ++i) {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKinds::allCases[random() % ItemKinds::allCases.size()];
        // Only 40 distinct dates among 300 items, so ties often fall back to input order.
        item.createdAt = double(random() % 40); // many equal dates
        switch (item.kind) {
        case ItemKind::text:
        case ItemKind::richText:
            // Every 25th item of those kinds starts with 1000 to 1059 a's, so part of its phrase
            // may fall past the 1024-character cut.
            item.plainText = i % 25 == 0 ? QString(1000 + int(random() % 60), u'a') + phrase(8) : phrase(12);
            break;
        case ItemKind::link:
            item.urlString = "https://example.org/" + phrase(3);
            item.plainText = item.urlString;
            break;
        case ItemKind::file:
            item.fileURLPaths = {"/home/" + phrase(2) + "/" + phrase(2), "/tmp/" + phrase(1) + "/"};
            item.plainText = item.fileURLPaths.join(u'\n');
            break;
        case ItemKind::color:
            item.colorHex = QStringLiteral("#%1").arg(random() % 0xFFFFFF, 6, 16);
            item.plainText = *item.colorHex;
            break;
        // Images get no text, so only filters and the application can match them.
        case ItemKind::image: break;
        }
        // About four items in five get an application.
        if (random() % 5) {
            const auto& app = apps[random() % std::size(apps)];
            item.sourceAppName = app[0];
            item.sourceAppBundleID = app[1];
        }
        items.append(item);
    }

    // An id listed twice, once with the same content and once with another.
    for (int i = 0; i < 20; ++i) {
        // Copies of items 0, 7, ..., 133 go to random positions, giving 320 items. Odd i gives the
        // copy a new phrase under the same id.
        ClipboardItem twin = items[i * 7];
        if (i % 2) twin.plainText = phrase(6);
        items.insert(int(random() % items.size()), twin);
    }

    QStringList queries{"hello",
                        "WORLD report",
                        "wrld",
                        "hw",
                        "e\u0301",
                        "é",
                        "straße",
                        "İ",
                        "οδοσ",
                        "東",
                        "😀",
                        "a-b",
                        "_c",
                        "#ff",
                        "txt",
                        "/",
                        "aaaa",
                        "aaaaz",
                        "x x",
                        "\"hello\"",
                        "type:text hello",
                        "type:link org",
                        "kind:file bin",
                        "app:gnome",
                        "app:org report",
                        "source:café",
                        "terminal",
                        "app:empty x",
                        "type:image",
                        "type:image app:fire",
                        "zqxjv",
                        "h e l l o"};
    // Forty more queries of one to six characters, cut from random phrases.
    for (int i = 0; i < 40; ++i)
        queries << phrase(2).left(int(random() % 6) + 1);

    queries << "e"
            << "o"
            << "a e"
            << "type:t"
            << "app:o";

    // A history is newest first, which lets ranking take a faster road; the
    // same items in random order take the general one.
    QList<ClipboardItem> history = items;
    for (const ClipboardItem& item : items) {
        ClipboardItem copy = item;
        copy.id = QUuid::createUuid();
        history.append(copy);
    }
    std::stable_sort(history.begin(), history.end(),
                     [](const ClipboardItem& a, const ClipboardItem& b) { return a.createdAt > b.createdAt; });

    // Lists the cache must carry its fields over to or rebuild: a rebuilt
    // copy, one with an item in front, one with items removed, the reverse,
    // and one with an item's text changed under the same id.
    QList<QList<ClipboardItem>> variants;
    // A new list over the same items, so the list differs while the item contents are shared.
    variants.append(QList<ClipboardItem>(history.begin(), history.end()));
    variants.append(variants.last());
    variants.last().prepend(textItem("hello new report", 1e9));
    variants.append(variants.last());
    // Drops 25 items from position 10, then one more at 200.
    variants.last().remove(10, 25);
    variants.last().remove(200, 1);
    variants.append(QList<ClipboardItem>(variants.last().rbegin(), variants.last().rend()));
    variants.append(variants.last());
    // Changes the text and application name of two items under their ids; hello and renamed look
    // for those changes.
    variants.last()[5].plainText = QStringLiteral("changed hello");
    variants.last()[6].sourceAppName = QStringLiteral("Renamed");

    SearchEngine::SearchFieldCache cache;
    for (const QList<ClipboardItem>& variant : variants) {
        for (const QString& query :
             {QStringLiteral("hello"), QStringLiteral("renamed"), QStringLiteral("e type:text")}) {
            EXPECT_EQ(ids(SearchEngine::filter(variant, query, cache)), ids(SearchReference::filter(variant, query)))
                << "query '" << query.toStdString() << "' over a list variant of " << variant.size();
        }
    }
    // Both lists run every query twice on a cache already holding entries from the variants above.
    for (const QList<ClipboardItem>* list : {&items, &history}) {
        for (int pass = 0; pass < 2; ++pass) { // the second pass runs on a warm cache
            for (const QString& query : queries) {
                EXPECT_EQ(ids(SearchEngine::filter(*list, query, cache)), ids(SearchReference::filter(*list, query)))
                    << "query '" << query.toStdString() << "' pass " << pass << " list of " << list->size();
            }
        }
    }
}

TEST(SearchEngineTest, LargeListsScoredInPiecesGiveTheSameOrder)
{
    // Long enough to be scored on several threads; short texts keep the
    // plain reference quick.
    const QList<ClipboardItem> items = wordItems(11);
    // A single letter, two terms, filters only, and a term that matches by scattered letters.
    for (const QString& query : {QStringLiteral("e"), QStringLiteral("report hello"), QStringLiteral("type:link app:o"),
                                 QStringLiteral("wrld")}) {
        EXPECT_EQ(search(items, query), ids(SearchReference::filter(items, query))) << query.toStdString();
    }
}

TEST(SearchEngineTest, ListsOfTheSameLengthAreCheckedItemByItem)
{
    // Long enough to be checked in several pieces. Each step changes one
    // thing under the same id and the same length, from the list before.
    std::mt19937 random(5);
    const QString words[] = {"alpha", "beta", "report", "hello", "x-y", "42"};
    QList<ClipboardItem> items;
    for (int i = 0; i < 9000; ++i) {
        QString text;
        for (int w = 0, n = 1 + int(random() % 4); w < n; ++w)
            text += words[random() % std::size(words)] + u' ';
        // The date falls by one per item, so the list is strictly newest first.
        ClipboardItem item = fromApp(textItem(text, 1e9 - i), "Terminal", "org.gnome.Terminal");
        // Every fifth item also gets a file path, so index 4000 has a file name for the rename
        // step.
        if (i % 5 == 0) item.fileURLPaths = {QStringLiteral("/tmp/notes-%1.txt").arg(i)};
        items.append(item);
    }
    struct Step {
        const char* name;
        std::function<void(QList<ClipboardItem>&)> change;
        QString query;
    };
    // Each step edits one item and queries for the edit. The equal-literal step assigns the name
    // the item already has, so content is equal though the field was written.
    const Step steps[] = {
        {"the same items again", [](QList<ClipboardItem>&) {}, "hello"},
        {"a date moved to the front", [](QList<ClipboardItem>& list) { list[7000].createdAt = 2e9; }, "report"},
        {"a kind changed", [](QList<ClipboardItem>& list) { list[8000].kind = ItemKind::link; }, "type:link"},
        {"a text changed", [](QList<ClipboardItem>& list) { list[6000].plainText = QStringLiteral("zebra"); }, "zebra"},
        {"an application renamed by a literal",
         [](QList<ClipboardItem>& list) { list[5000].sourceAppName = QStringLiteral("Quokka"); }, "quokka"},
        {"an equal literal", [](QList<ClipboardItem>& list) { list[5000].sourceAppName = QStringLiteral("Quokka"); },
         "quokka"},
        {"a file renamed",
         [](QList<ClipboardItem>& list) { list[4000].fileURLPaths[0] = QStringLiteral("/tmp/wombat"); }, "wombat"},
        {"the application gone", [](QList<ClipboardItem>& list) { list[5000].sourceAppName.reset(); }, "quokka"},
    };
    SearchEngine::SearchFieldCache cache;
    SearchEngine::filter(items, QStringLiteral("e"), cache);
    for (const Step& step : steps) {
        QList<ClipboardItem> next = items; // another list over the same item strings
        // detach gives next its own array of items, while their strings stay shared with items
        // until a step writes one.
        next.detach();
        step.change(next);
        EXPECT_EQ(ids(SearchEngine::filter(next, step.query, cache)), ids(SearchReference::filter(next, step.query)))
            << step.name;
        // The next step starts from this list, so changes accumulate.
        items = next;
    }
}

TEST(SearchEngineTest, TheCallersListIsNotKeptShared)
{
    // A list the cache kept a share of would be copied whole by its owner's
    // next change.
    QList<ClipboardItem> items{textItem("hello", 1), textItem("world", 2)};
    SearchEngine::SearchFieldCache cache;
    EXPECT_EQ(SearchEngine::filter(items, QStringLiteral("o"), cache).size(), 2);
    // isDetached confirms that filter kept no share of the caller's list.
    EXPECT_TRUE(items.isDetached());
    items.prepend(textItem("new", 3));
    items.removeLast();
    // After new goes in front and world is removed, the list is new then hello, and only hello, at
    // position 1, contains o.
    EXPECT_EQ(ids(SearchEngine::filter(items, QStringLiteral("o"), cache)), (QList<QUuid>{items[1].id}));
    EXPECT_TRUE(items.isDetached());
}

TEST(SearchEngineTest, NarrowsOnlyWhenEveryMatchOfTheQueryMatchesTheWiderOne)
{
    struct Case {
        const char* query;
        const char* wider;
        bool narrows;
    };
    // narrows(query, wider) holds when every item matching query also matches wider. The empty
    // wider query matches every item, and type:zzz matches no item, so both cases narrow.
    const Case cases[] = {
        {"rep", "re", true},
        {"re", "rep", false},
        {"abc", "ac", true}, // a term matches wherever its letters stand in order
        {"rpt", "rep", false},
        {"Report", "re", true},
        {"report x", "report", true},
        {"report", "report x", false},
        {"x report", "rep", true},
        {"report ", "report", true},
        {"anything", "", true},
        {"", "x", false},
        {"type:link x", "x", true},
        {"x", "type:link x", false},
        {"type:link x", "type:l x", true},
        {"type:text", "type:t", true},
        {"type:t", "type:text", true},
        {"type:text", "type:link", false},
        {"type:image", "type:i type:link", true},
        {"app:firefox", "app:fire", true},
        {"app:fire", "app:firefox", false},
        {"app:fire x", "x", true},
        {"type:zzz", "x", true}, // matches nothing
        {"x", "type:zzz", false},
        {"\"rep", "re", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchEngine::narrows(QString::fromUtf8(c.query), QString::fromUtf8(c.wider)), c.narrows)
            << "'" << c.query << "' within '" << c.wider << "'";
    }
}

// What the shelf does while a query is typed: each key searches only the
// result of the key before when the query narrows it. Every step must give
// the whole list's result, in the same order.
TEST(SearchEngineTest, AQueryTypedFurtherSearchedWithinTheResultBeforeGivesTheSameResult)
{
    // The same list shape as wordItems gives, here with seed 5.
    QList<ClipboardItem> items = wordItems(5);
    // Dates out of order make the ranking take its general road.
    std::swap(items[10], items[8000]);

    SearchEngine::SearchFieldCache cache;
    int narrowed = 0;
    for (const QString& typed : {QStringLiteral("report hello"), QStringLiteral("type:link app:term rep"),
                                 QStringLiteral("naïve wrld"), QStringLiteral("type:t hello")}) {
        QString before;
        // Starts from the empty query's positions. A null last argument means the whole list is
        // searched, and match returns positions into items.
        std::vector<qsizetype> result = SearchEngine::match(items, before, cache, nullptr);
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            const QString query = typed.left(length);
            // Every prefix of the typed query is first matched against the whole list.
            const std::vector<qsizetype> whole = SearchEngine::match(items, query, cache, nullptr);
            if (SearchEngine::narrows(query, before)) {
                ++narrowed;
                // When the prefix narrows the one before, searching only the earlier positions
                // must give the same positions in the same order.
                EXPECT_EQ(SearchEngine::match(items, query, cache, &result), whole) << query.toStdString();
            }
            // The next step always starts from the whole-list result, so a wrong narrowed result
            // cannot spread to later prefixes.
            result = whole;
            before = query;
        }
        QList<QUuid> matched;
        for (qsizetype position : result)
            matched.append(items[position].id);
        EXPECT_EQ(matched, ids(SearchReference::filter(items, typed))) << typed.toStdString();
    }
    // More than 30 prefixes must narrow across the four typed queries, so the narrowed path is
    // really run.
    EXPECT_GT(narrowed, 30);
}
