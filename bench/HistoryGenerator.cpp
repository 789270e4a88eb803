/*
 * Builds clipboard history items from a 64-bit seed, with every random choice drawn from next(), a
 * splitmix64 step over m_state, so the same seed and the same order of calls give the same items.
 * The constructor draws 64 paragraphs once, and longText stitches those together instead of
 * drawing words one by one. generate steps backwards in time from a fixed timestamp and calls
 * makeItem for each item. makeItem picks a kind, fills it through text, word, next and uuid, and
 * then derives the counts. All helpers share m_state, so adding or reordering a single draw
 * anywhere changes every item after it.
 */
#include "HistoryGenerator.h"

#include <QUuid>
#include <cmath>

namespace {

// Common words, some with capitals, digits, punctuation and non-ASCII letters,
// so that lower-casing and separators take their real paths.
const char* const kWords[] = {
    "the",      "of",        "and",      "to",       "in",     "is",       "for",     "that",     "with",
    "on",       "as",        "it",       "be",       "at",     "this",     "from",    "by",       "or",
    "have",     "an",        "not",      "are",      "was",    "but",      "we",      "you",      "all",
    "can",      "will",      "your",     "more",     "about",  "which",    "their",   "time",     "if",
    "meeting",  "project",   "report",   "invoice",  "budget", "review",   "draft",   "update",   "server",
    "client",   "deploy",    "release",  "branch",   "commit", "merge",    "config",  "error",    "warning",
    "password", "account",   "address",  "phone",    "email",  "schedule", "monday",  "friday",   "quarter",
    "customer", "order",     "shipping", "payment",  "total",  "amount",   "due",     "date",     "notes",
    "Please",   "Thanks",    "Hello",    "Regards",  "TODO",   "FIXME",    "Q3",      "2024",     "v1.2.3",
    "42",       "3.14",      "100%",     "e.g.",     "i.e.",   "etc.",     "(draft)", "[done]",   "#tag",
    "@team",    "user_id",   "getValue", "nullptr",  "std::",  "return",   "const",   "void",     "int",
    "café",     "naïve",     "résumé",   "Zürich",   "Größe",  "straße",   "Ärger",   "façade",   "São",
    "Привет",   "данные",    "東京",     "会議",     "データ", "😀",        "👍",       "→",        "€",
    "London",   "Paris",     "Berlin",   "Kestrova", "Linux",  "Qt",       "SQLite",  "API",      "JSON",
    "function", "variable",  "database", "table",    "query",  "index",    "cache",   "memory",   "thread",
    "document", "paragraph", "section",  "chapter",  "figure", "appendix", "summary", "overview", "details",
};
// Derived from the array, so adding words widens the range of word() with no other change.
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// makeItem indexes this with below(8), so that bound has to match the number of entries.
const char* const kDomains[] = {"example.org",      "docs.example.com", "wiki.example.net", "news.example.org",
                                "shop.example.com", "git.example.dev",  "maps.example.org", "mail.example.com"};
// The empty entry gives file names with no extension; makeItem draws below(10) over these ten
// entries.
const char* const kExtensions[] = {".pdf", ".txt", ".png", ".docx", ".xlsx", ".cpp", ".h", ".md", ".zip", ""};
const char* const kFolders[] = {"Documents", "Downloads", "Pictures", "Projects", "Desktop",
                                "Music",     "src",       "build",    "Invoices", "Reports"};

} // namespace

HistoryGenerator::HistoryGenerator(quint64 seed) : m_state(seed)
{
    // These draws come before any generate call, so they are part of the sequence a given seed
    // produces. Each paragraph has 80 to 379 words.
    for (int i = 0; i < 64; ++i)
        m_paragraphs << words(80 + below(300)) + QStringLiteral(".\n\n");
}

const QList<SourceApp>& HistoryGenerator::sourceApps()
{
    // A function-local static, built on first use and shared by every generator.
    static const QList<SourceApp> apps{
        {"org.gnome.TextEditor", "Text Editor"},
        {"org.mozilla.firefox", "Firefox"},
        {"org.mozilla.Thunderbird", "Thunderbird"},
        {"org.gnome.Terminal", "Terminal"},
        {"org.gnome.Nautilus", "Files"},
        {"org.libreoffice.LibreOffice.writer", "LibreOffice Writer"},
        {"org.libreoffice.LibreOffice.calc", "LibreOffice Calc"},
        {"chromium", "Chromium"},
        {"org.kde.kate", "Kate"},
        {"org.kde.konsole", "Konsole"},
        {"org.kde.dolphin", "Dolphin"},
        {"org.gimp.GIMP", "GNU Image Manipulation Program"},
        {"org.inkscape.Inkscape", "Inkscape"},
        {"org.gnome.Evince", "Document Viewer"},
        {"org.gnome.Calculator", "Calculator"},
        {"org.telegram.desktop", "Telegram"},
        {"com.slack.Slack", "Slack"},
        {"org.keepassxc.KeePassXC", "KeePassXC"},
        {"org.gnome.Screenshot", "Screenshot"},
        {"emacs", "Emacs"},
    };
    return apps;
}

ClipboardItem HistoryGenerator::combiningMarksItem(double createdAt)
{
    // (4,194,304 − 1) / 2 = 2,097,151 marks of two bytes each, plus one byte for x, gives
    // 4,194,303 bytes of UTF-8.
    constexpr int kMarks = (4 * 1024 * 1024 - 1) / 2; // two UTF-8 bytes each, after one byte for "x"
    QString text(1 + kMarks, Qt::Uninitialized);
    text[0] = u'x';
    for (int i = 0; i < kMarks; ++i)
        text[1 + i] = QChar(char16_t(0x0300 + i % 0x70));
    ClipboardItem item;
    // A fixed id, so this static item never touches any generator's state.
    item.id = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000c0de}"));
    item.kind = ItemKind::text;
    item.plainText = text;
    item.createdAt = createdAt;
    // The whole text is one character, even though the QString holds 2,097,152 code units.
    item.charCount = 1;
    item.byteCount = text.toUtf8().size();
    return item;
}

// splitmix64: small, fast and the same everywhere.
quint64 HistoryGenerator::next()
{
    // Each call adds a fixed odd constant to m_state, then mixes that value with two
    // xor-shift-multiply rounds before returning it.
    quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int HistoryGenerator::below(int bound)
{
    // bound must be positive, because a zero bound divides by zero.
    return int(next() % quint64(bound));
}

double HistoryGenerator::unit()
{
    // The top 53 bits divided by 2^53 give a value in [0, 1) that never reaches 1, so callers that
    // scale it by a list size stay in range.
    return double(next() >> 11) / double(1ULL << 53);
}

QUuid HistoryGenerator::uuid()
{
    const quint64 a = next();
    const quint64 b = next();
    // Sets the version nibble to 4 and the top two variant bits to 10, so the result has the
    // layout of a random version-4 UUID.
    return QUuid(uint(a >> 32), ushort(a >> 16), ushort((a & 0x0fff) | 0x4000), uchar(0x80 | ((b >> 56) & 0x3f)),
                 uchar(b >> 48), uchar(b >> 40), uchar(b >> 32), uchar(b >> 24), uchar(b >> 16), uchar(b >> 8),
                 uchar(b));
}

QString HistoryGenerator::word()
{
    // Skewed towards the front of the list, as real word use is.
    const double u = unit();
    // Squaring skews the draw: u = 0.5 maps to a quarter of the way along, so half of all draws
    // land in the first quarter of the list.
    return QString::fromUtf8(kWords[int(u * u * kWordCount)]);
}

QString HistoryGenerator::words(int count)
{
    QString s;
    for (int i = 0; i < count; ++i) {
        // One gap in twelve becomes a comma.
        if (i > 0) s += (below(12) == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
        s += word();
    }
    return s;
}

QString HistoryGenerator::longText(int length)
{
    QString s;
    // The headroom allows for the last paragraph running past length before truncate.
    s.reserve(length + 4096);
    while (s.size() < length)
        s += m_paragraphs[below(int(m_paragraphs.size()))];
    s.truncate(length);
    // Truncating can split a surrogate pair from the emoji words, and this drops the unpaired high
    // half.
    if (s.back().isHighSurrogate()) s.chop(1);
    return s;
}

// Lengths: a third a few words, a third a sentence or two, a quarter up to a
// few thousand characters, and a few long documents and logs up to 1 MB.
QString HistoryGenerator::text()
{
    // Out of 1,000 draws: 350 few-word texts, 350 sentences, 250 up to 599 words, 48 medium texts
    // and 2 long ones.
    const int r = below(1000);
    if (r < 350) return words(1 + below(4));
    if (r < 700) return words(5 + below(46));
    if (r < 950) return words(50 + below(550));
    // 4096 · 16^u is log-uniform from 4,096 up to (but not reaching) 65,536 characters; u = 0.5
    // gives 16,384.
    if (r < 998) return longText(int(4096 * std::exp(unit() * std::log(16.0))));
    // The same curve scaled up, from 65,536 to just under 1,048,576 characters.
    return longText(int(65536 * std::exp(unit() * std::log(16.0))));
}

ClipboardItem HistoryGenerator::makeItem(double createdAt)
{
    ClipboardItem item;
    item.id = uuid();
    item.createdAt = createdAt;
    // Out of 100: 53 text, 10 rich text, 15 links, 7 files, 4 colours and 11 images.
    const int kind = below(100);
    if (kind < 53) {
        item.kind = ItemKind::text;
        item.plainText = text();
    } else if (kind < 63) {
        item.kind = ItemKind::richText;
        item.plainText = text();
        item.htmlString = QStringLiteral("<p>") + *item.plainText + QStringLiteral("</p>");
        // Half of the rich items also get RTF, built from the first 256 characters.
        if (below(2) == 0) item.rtfData = QByteArray("{\\rtf1\\ansi ") + item.plainText->left(256).toUtf8() + "}";
    } else if (kind < 78) {
        item.kind = ItemKind::link;
        QString url = QStringLiteral("https://") + QString::fromUtf8(kDomains[below(8)]);
        for (int i = 0, parts = 1 + below(4); i < parts; ++i)
            url += u'/' + word().toLower();
        // One link in three gets a query string.
        if (below(3) == 0) url += QStringLiteral("?id=%1&ref=%2").arg(next() % 100000).arg(word().toLower());
        item.urlString = url;
        item.plainText = url;
    } else if (kind < 85) {
        item.kind = ItemKind::file;
        // Three items in four hold one file; the other quarter hold 1 to 6 files.
        for (int i = 0, files = 1 + (below(4) == 0 ? below(6) : 0); i < files; ++i) {
            item.fileURLPaths << QStringLiteral("/home/ann/%1/%2-%3%4")
                                     .arg(QString::fromUtf8(kFolders[below(10)]), word(), QString::number(below(500)),
                                          QString::fromUtf8(kExtensions[below(10)]));
        }
        item.plainText = item.fileURLPaths.join(u'\n');
    } else if (kind < 89) {
        item.kind = ItemKind::color;
        // The low 24 bits as six zero-padded hex digits, then upper-cased; for example 0x0a0b0c
        // becomes #0A0B0C.
        const QString hex = QStringLiteral("#%1").arg(uint(next() & 0xffffff), 6, 16, QLatin1Char('0')).toUpper();
        item.colorHex = hex;
        item.plainText = hex;
    } else {
        item.kind = ItemKind::image;
        // The stem comes from the item's id, so each image item gets its own file names.
        const QString stem = item.id.toString(QUuid::WithoutBraces).toUpper();
        item.imageFileName = stem + QStringLiteral(".png");
        item.thumbFileName = stem + QStringLiteral("-thumb.png");
        item.pixelSize = PixelSize{100 + below(3000), 100 + below(2000)};
        // Images have no plainText, so this byteCount stays as drawn here, and the block below
        // skips them.
        item.byteCount = 20000 + below(4'000'000);
    }
    if (item.plainText) {
        item.charCount = item.plainText->size();
        // Adds up the UTF-8 bytes of the plain text and the HTML, plus the raw RTF bytes, for
        // whichever of these the item has.
        item.byteCount = item.plainText->toUtf8().size() + (item.htmlString ? item.htmlString->toUtf8().size() : 0) +
                         (item.rtfData ? item.rtfData->size() : 0);
    }
    if (below(20) != 0) { // a few copies come from windows with no known application
        const double u = unit();
        // Squaring skews the choice towards the applications at the front of the list.
        const SourceApp& app = sourceApps()[int(u * u * sourceApps().size())];
        item.sourceAppBundleID = app.bundleID;
        item.sourceAppName = app.name;
    }
    return item;
}

QList<ClipboardItem> HistoryGenerator::generate(int count)
{
    QList<ClipboardItem> items;
    items.reserve(count);
    // A fixed start, so the timestamps do not depend on when the benchmark runs.
    double createdAt = 1'760'000'000.0;
    for (int i = 0; i < count; ++i) {
        items.append(makeItem(createdAt));
        // below(900) + 1 makes each older item 1 to 900 seconds earlier than the one before it.
        createdAt -= 1 + below(900);
    }
    return items;
}
