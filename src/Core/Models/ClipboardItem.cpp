/*
 * Implements the duplicate test and the age label for a captured copy. hasSameContent first
 * requires equal kinds, then compares only the field that carries that kind's content, with texts
 * compared by canonical equivalence through CanonicalText. timeAgo counts seconds and minutes from
 * the raw difference. From an hour on, it compares calendar dates in the given zone and falls back
 * to a locale date once a week has passed.
 */
#include "Core/Models/ClipboardItem.h"

#include "Core/Clock.h"
#include "Core/Models/CanonicalText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

bool sameText(const QString& a, const QString& b)
{
    // Not QString::normalized: on Qt 6.4 it is quadratic in a long run of
    // combining marks, and the test runs on the main thread at every capture.
    return CanonicalText::equivalent(a, b);
}

bool sameOptionalText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // If either text is absent, the two are equal only when both are absent.
    if (!a || !b) return !a && !b;
    return sameText(*a, *b);
}

bool sameOptionalText(const ItemText& a, const ItemText& b)
{
    if (!a || !b) return !a && !b;
    // ItemText's == can answer from identical UTF-8 bytes without decoding, so the canonical
    // comparison runs only when that fails.
    return a == b || sameText(a.value(), b.value());
}

// A medium date style derived from the locale's long one: no weekday, the
// month abbreviated ("Dec 16, 2026" in English).
QString mediumDate(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Removes a "dddd" weekday together with the separator beside it, on either side. For example,
    // "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", and then "MMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*|\\s*[,.]?\\s*d{4}"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

} // namespace

bool ClipboardItem::hasSameContent(const ClipboardItem& other) const
{
    if (kind != other.kind) return false;
    switch (kind) {
    case ItemKind::text:
    case ItemKind::richText: return sameOptionalText(plainText, other.plainText);
    // Images match on byte count and pixel size alone; the pixels themselves are not read.
    case ItemKind::image: return byteCount == other.byteCount && pixelSize == other.pixelSize;
    case ItemKind::link: return sameOptionalText(urlString, other.urlString);
    case ItemKind::file:
        // File lists match only when they have the same paths in the same order.
        if (fileURLPaths.size() != other.fileURLPaths.size()) return false;
        for (qsizetype i = 0; i < fileURLPaths.size(); ++i) {
            if (!sameText(fileURLPaths[i], other.fileURLPaths[i])) return false;
        }
        return true;
    case ItemKind::color: return sameOptionalText(colorHex, other.colorHex);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

QString ClipboardItem::timeAgo(double now, const QTimeZone& zone, const QLocale& locale) const
{
    const double d = now - createdAt;
    // A negative difference, from a creation time ahead of `now`, also gives "just now". Counts
    // are truncated: d = 59.9 gives "59 seconds ago".
    if (d < 5) return QStringLiteral("just now");
    if (d < 60) return QString::number(qint64(d)) + QStringLiteral(" seconds ago");
    if (d < 3600) {
        const qint64 n = qint64(d / 60);
        return n == 1 ? QStringLiteral("1 minute ago") : QString::number(n) + QStringLiteral(" minutes ago");
    }
    // Both instants are reduced to calendar dates in `zone`, so "today" and "yesterday" follow
    // local midnight rather than 24-hour spans.
    const QDate created = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(createdAt * 1000.0)), zone).date();
    const QDate today = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(now * 1000.0)), zone).date();
    if (created == today) {
        const qint64 n = qint64(d / 3600);
        return n == 1 ? QStringLiteral("1 hour ago") : QString::number(n) + QStringLiteral(" hours ago");
    }
    // The previous calendar day reads "yesterday" even when fewer than 24 hours have passed.
    if (created == today.addDays(-1)) return QStringLiteral("yesterday");
    // Whole 86400-second spans: 2.5 days gives "2 days ago", and 7 or more switch to the date.
    const qint64 n = qint64(d / 86400);
    if (n > 6) return mediumDate(created, locale);
    return QString::number(n) + QStringLiteral(" days ago");
}

QString ClipboardItem::timeAgo() const
{
    // Uses the system time zone and the default locale.
    return timeAgo(SystemClock::shared().now());
}
