/*
 * Checks that QueryPlan splits a query into kind filters, app filters and search terms, and that
 * an unknown kind marks the plan unsatisfiable. Each table row pairs a query with the four fields
 * it must produce. The loop builds a plan from the query and an expected plan field by field, then
 * compares both as text from describe, so a failure prints the two plans side by side. A second
 * test pins isEmpty: it is true only when ignored tokens leave no filter, no term and no
 * unsatisfiable flag.
 */
#include "Core/Search/SearchQueryPlan.h"

#include <gtest/gtest.h>

using SearchEngine::QueryPlan;

namespace {

using Kinds = std::optional<QSet<ItemKind>>;
// Short aliases keep each table row on one line; note that url stands for ItemKind::link.
constexpr ItemKind text = ItemKind::text;
constexpr ItemKind rich = ItemKind::richText;
constexpr ItemKind image = ItemKind::image;
constexpr ItemKind url = ItemKind::link;
constexpr ItemKind file = ItemKind::file;
constexpr ItemKind color = ItemKind::color;

// Wraps a brace list into the optional set, so a row writes ks({text}) for a kind filter and {}
// for no filter at all.
Kinds ks(std::initializer_list<ItemKind> kinds)
{
    return QSet<ItemKind>(kinds);
}

// One table row. An absent kinds means no kind filter, which is not the same as an empty set; apps
// and terms are UTF-8 bytes in the order the plan must hold them.
struct PlanCase {
    QString query;
    Kinds kinds;
    QList<QByteArray> apps;
    QList<QByteArray> terms;
    bool unsatisfiable;
};

// Kinds are listed in ItemKinds::allCases order rather than the set's own iteration order, so two
// equal sets always print alike. Apps and terms keep their order, so order and duplicates take
// part in the comparison.
QString describe(const QueryPlan& plan)
{
    QStringList kinds;
    // With no kind filter the kinds part prints as none, so no filter and an empty set never print
    // the same.
    if (plan.kinds) {
        for (ItemKind kind : ItemKinds::allCases) {
            if (plan.kinds->contains(kind)) kinds << ItemKinds::rawValue(kind);
        }
    }
    QStringList apps;
    for (const QByteArray& a : plan.apps)
        apps << QString::fromUtf8(a);
    QStringList terms;
    for (const QByteArray& t : plan.terms)
        terms << QString::fromUtf8(t);
    return QStringLiteral("kinds=%1 apps=[%2] terms=[%3] unsatisfiable=%4")
        .arg(plan.kinds ? QLatin1Char('{') + kinds.join(u',') + QLatin1Char('}') : QStringLiteral("none"),
             apps.join(u'|'), terms.join(u'|'), plan.unsatisfiable ? QStringLiteral("yes") : QStringLiteral("no"));
}

// Terms are held as UTF-8 bytes, so expected terms with non-ASCII characters are written as UTF-16
// literals and converted here.
QByteArray utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

} // namespace

TEST(SearchQueryPlanTest, BuildsThePlanOfEachQuery)
{
    // The expected values show that apps and terms come out lower-cased, that duplicates are kept,
    // and that an unknown kind still lets the remaining tokens be read.
    const PlanCase cases[] = {
        // Blank and ignored tokens.
        {"", {}, {}, {}, false},
        {" \t\n\u3000 ", {}, {}, {}, false},
        {"type: app: kind:\"\" source:'' \"'\" \"\"", {}, {}, {}, false},
        // Unknown kinds make the plan unsatisfiable; the other tokens are still read.
        {"type:zzz", {}, {}, {}, true},
        {"kind:p", {}, {}, {}, true},
        {"kind:pic", {}, {}, {}, true},
        {"type:zip type:audio", {}, {}, {}, true},
        {"hello type:zzz type:link app:x", ks({url}), {"x"}, {"hello"}, true},
        // Synonyms, compared whole.
        {"type:text", ks({text, rich}), {}, {}, false},
        {"type:rtf", ks({rich}), {}, {}, false},
        {"type:jpeg", ks({image}), {}, {}, false},
        {"kind:https", ks({url}), {}, {}, false},
        {"kind:documents", ks({file}), {}, {}, false},
        {"type:swatch", ks({color}), {}, {}, false},
        {"type:note", ks({text, rich}), {}, {}, false},
        // The prefix rule, for values no synonym names.
        {"type:te", ks({text, rich}), {}, {}, false},
        {"type:tex", ks({text, rich}), {}, {}, false},
        {"type:ri", ks({rich}), {}, {}, false},
        {"type:ima", ks({image}), {}, {}, false},
        {"type:co", ks({color}), {}, {}, false},
        {"type:colorful", ks({color}), {}, {}, false},
        {"type:linked", ks({url}), {}, {}, false},
        {"type:textual", ks({text}), {}, {}, false},
        {"type:richtextual", ks({rich}), {}, {}, false},
        // Case, quotes and several filters.
        {"TYPE:Image Kind:IMAGE", ks({image}), {}, {}, false},
        {"type:image type:link", ks({image, url}), {}, {}, false},
        {"type:\"image\" kind:'img'", ks({image}), {}, {}, false},
        {"\"type:image\"", {}, {}, {"type:image"}, false},
        {"App:Safari", {}, {"safari"}, {}, false},
        {"source:Mail app:'Text", {}, {"mail", "text"}, {}, false},
        {"app:Safari app:Safari", {}, {"safari", "safari"}, {}, false},
        // Terms.
        {"Hello  World", {}, {}, {"hello", "world"}, false},
        {"hello hello", {}, {}, {"hello", "hello"}, false},
        {"\"hello world\"", {}, {}, {"hello", "world"}, false},
        {"'\"a\"' it's", {}, {}, {"a", "it's"}, false},
        {"a\tb\nc\u00a0d\u2003e", {}, {}, {"a", "b", "c", "d", "e"}, false},
        {"typed: kinda app", {}, {}, {"typed:", "kinda", "app"}, false},
        // Full lower-casing: the dotted capital I becomes i and a combining dot.
        {"\u0130STANBUL", {}, {}, {utf8(u"i\u0307stanbul")}, false},
        // Whole characters: a quote or a colon that carries a combining mark
        // is a different character.
        {"\"\u0301abc\"", {}, {}, {utf8(u"\"\u0301abc")}, false},
        {"type:\u0301image", {}, {}, {utf8(u"type:\u0301image")}, false},
        // A white-space character with a combining mark still separates.
        {"a \u0301b", {}, {}, {"a", "b"}, false},
        // ... also after a vowel sign and an emoji, where Qt's boundary
        // finder would part the space from its mark.
        {"का😀 \u0301b", {}, {}, {utf8(u"का😀"), "b"}, false},
    };
    // Each row builds its own plan, so no row depends on another, and the query is printed with
    // any mismatch.
    for (const PlanCase& c : cases) {
        const QueryPlan plan(c.query);
        // Starting from a default plan and setting only the four fields means describe compares
        // exactly what the row states.
        QueryPlan expected;
        expected.kinds = c.kinds;
        expected.apps = c.apps;
        expected.terms = c.terms;
        expected.unsatisfiable = c.unsatisfiable;
        EXPECT_EQ(describe(plan), describe(expected)) << "query: " << c.query.toStdString();
    }
}

TEST(SearchQueryPlanTest, EmptyPlanOnlyForQueriesWithNothingToApply)
{
    EXPECT_TRUE(QueryPlan(QString()).isEmpty());
    // Filters with an empty value, bare or quoted, are dropped and leave nothing, so the plan is
    // empty.
    EXPECT_TRUE(QueryPlan(QStringLiteral("type: '' app:\"\"")).isEmpty());
    // An unknown kind leaves no filter or term, yet the plan is not empty: it has to match nothing
    // rather than everything.
    EXPECT_FALSE(QueryPlan(QStringLiteral("type:zzz")).isEmpty());
    EXPECT_FALSE(QueryPlan(QStringLiteral("type:image")).isEmpty());
    EXPECT_FALSE(QueryPlan(QStringLiteral("app:x")).isEmpty());
    EXPECT_FALSE(QueryPlan(QStringLiteral("x")).isEmpty());
}
