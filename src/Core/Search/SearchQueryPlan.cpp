#include "Core/Search/SearchQueryPlan.h"

#include "Core/GraphemeBreaks.h"

namespace SearchEngine {

namespace {

// Grapheme cluster boundaries of a short text, 0 and its length included.
QList<qsizetype> graphemeBoundaries(QStringView text)
{
    GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
    breaks.setText(text);
    return breaks.boundaries();
}

bool isGraphemeBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size()) return true;
    GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
    breaks.setText(text);
    return breaks.isBoundary(position);
}

// Prefix test by whole characters: "type:" followed by a combining mark does
// not begin with "type:", since its fifth character is the colon with the mark.
bool beginsWith(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix) && isGraphemeBoundary(text, prefix.size());
}

bool isQuoteCharacter(QStringView text, qsizetype begin, qsizetype end)
{
    return end - begin == 1 && (text[begin] == u'"' || text[begin] == u'\'');
}

// Strips whole quote characters (" and ') from both ends; a quote that
// carries a combining mark is a different character and stays.
QString trimQuotes(QStringView text)
{
    const QList<qsizetype> b = graphemeBoundaries(text);
    qsizetype first = 0;
    qsizetype last = b.size() - 1;
    while (first < last && isQuoteCharacter(text, b[first], b[first + 1]))
        ++first;
    while (first < last && isQuoteCharacter(text, b[last - 1], b[last]))
        --last;
    return text.mid(b[first], b[last] - b[first]).toString();
}

// The synonym table and then the prefix rule; an empty set names no kind.
QSet<ItemKind> kindsForTypeValue(const QString& value)
{
    struct Synonyms {
        std::initializer_list<const char16_t*> values;
        QSet<ItemKind> kinds;
    };
    static const Synonyms table[] = {
        {{u"t", u"text", u"txt", u"string", u"str", u"plain", u"plaintext", u"words", u"note"},
         {ItemKind::text, ItemKind::richText}},
        {{u"rich", u"richtext", u"rtf", u"html", u"formatted", u"styled"}, {ItemKind::richText}},
        {{u"i", u"image", u"images", u"img", u"picture", u"pictures", u"photo", u"photos", u"png", u"jpg", u"jpeg",
          u"screenshot", u"screenshots"},
         {ItemKind::image}},
        {{u"l", u"link", u"links", u"url", u"urls", u"http", u"https", u"web", u"website"}, {ItemKind::link}},
        {{u"f", u"file", u"files", u"path", u"paths", u"folder", u"folders", u"document", u"documents"},
         {ItemKind::file}},
        {{u"c", u"color", u"colors", u"colour", u"colours", u"hex", u"swatch"}, {ItemKind::color}},
    };
    for (const Synonyms& row : table) {
        for (const char16_t* synonym : row.values) {
            if (value == QStringView(synonym)) return row.kinds;
        }
    }

    QSet<ItemKind> kinds;
    for (ItemKind kind : ItemKinds::allCases) {
        const QString name = ItemKinds::rawValue(kind).toLower();
        if (beginsWith(value, name) || name.startsWith(value)) kinds.insert(kind);
    }
    if (QStringView(u"text").startsWith(value)) kinds.insert(ItemKind::richText);
    return kinds;
}

// Splits at every grapheme cluster that is white space (its first code point
// has the Unicode White_Space property); empty pieces are dropped.
QList<QString> tokens(const QString& text)
{
    QList<QString> result;
    const QList<qsizetype> b = graphemeBoundaries(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        if (!text.at(b[i]).isSpace()) continue;
        if (b[i] > start) result.append(text.mid(start, b[i] - start));
        start = b[i + 1];
    }
    if (start < text.size()) result.append(text.mid(start));
    return result;
}

} // namespace

QueryPlan::QueryPlan(const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return;

    for (const QString& token : tokens(trimmed)) {
        const QString lower = token.toLower();
        const QStringView view(lower);
        if (beginsWith(view, u"type:") || beginsWith(view, u"kind:")) {
            const QString value = trimQuotes(view.mid(5));
            if (value.isEmpty()) continue;
            const QSet<ItemKind> named = kindsForTypeValue(value);
            if (named.isEmpty()) {
                unsatisfiable = true;
            } else {
                if (!kinds) kinds.emplace();
                kinds->unite(named);
            }
        } else if (beginsWith(view, u"app:") || beginsWith(view, u"source:")) {
            const QString value = trimQuotes(view.mid(view.indexOf(u':') + 1));
            if (!value.isEmpty()) apps.append(value.toUtf8());
        } else {
            const QString term = trimQuotes(view);
            if (!term.isEmpty()) terms.append(term.toUtf8());
        }
    }
}

} // namespace SearchEngine
