/*
 * Derives the short texts shown for items: kind labels, a link's URL and host, card excerpts and
 * one-line metadata. Links are parsed strictly from the URL string, or from the plain text when
 * there is none. A host keeps the case it was written in when that matches the parsed host. Counts
 * fall back to computed ones when the stored ones are missing or negative, and detailedMetadata is
 * assembled from kindLabel and metadata.
 */
#include "UI/Shelf/Cards/CardFormat.h"

#include "Core/Capture/CaptureText.h"
#include "Core/Search/SearchFields.h"
#include "UI/Common/ByteCountFormat.h"

#include <QStringList>
#include <algorithm>

namespace CardFormat {

namespace {

std::optional<QString> linkSource(const ClipboardItem& item)
{
    // A present URL string is used even when it is empty; the plain text is consulted only when
    // there is no URL string at all.
    const std::optional<QString> text = item.urlString ? item.urlString.toOptional() : item.plainText.toOptional();
    if (!text) return std::nullopt;
    return text->trimmed();
}

std::optional<QUrl> parsedURL(const QString& trimmed)
{
    if (trimmed.isEmpty()) return std::nullopt;
    // Strict mode rejects text holding characters a URL may not contain instead of repairing it.
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// QUrl lower-cases the host; the one written in the text is shown instead
// when it is the same host.
QString hostAsWritten(const QString& text, const QString& parsedHost)
{
    // Only the first "//" marks the start of the authority; text without one keeps the parsed
    // host.
    const qsizetype slashes = text.indexOf(QStringLiteral("//"));
    if (slashes < 0) return parsedHost;
    const qsizetype start = slashes + 2;
    qsizetype end = start;
    // The authority runs up to the first '/', '?' or '#', or to the end of the text.
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    QStringView authority = QStringView(text).sliced(start, end - start);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) authority = authority.sliced(at + 1);
    // A bracketed IPv6 host loses its brackets. Otherwise the port after the last colon is
    // dropped, which turns "Example.COM:8080" into "Example.COM"; that matches the parsed
    // "example.com" case-insensitively, so it is shown as written.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close > 0) authority = authority.sliced(1, close - 1);
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        authority = authority.first(colon);
    }
    return authority.compare(parsedHost, Qt::CaseInsensitive) == 0 ? authority.toString() : parsedHost;
}

QString characters(qint64 count)
{
    // The singular form is used only for a count of exactly one.
    return count == 1 ? QStringLiteral("1 character") : QString::number(count) + QStringLiteral(" characters");
}

// A negative stored count (a row written by something else) is no count:
// the text's own is shown instead.
qint64 characterCount(const std::optional<qint64>& stored, const std::optional<QString>& text)
{
    if (stored && *stored >= 0) return *stored;
    // With no stored count and no text, the count is zero.
    return text ? CaptureText::characterCount(*text) : 0;
}

// A byte count below zero reads as none.
QString byteSize(qint64 bytes)
{
    return ByteCountFormat::fileSize(std::max<qint64>(bytes, 0));
}

} // namespace

QString kindLabel(ItemKind kind)
{
    switch (kind) {
    case ItemKind::image: return QStringLiteral("Image");
    case ItemKind::link: return QStringLiteral("Link");
    case ItemKind::file: return QStringLiteral("File");
    case ItemKind::color: return QStringLiteral("Color");
    case ItemKind::text:
    case ItemKind::richText: return QStringLiteral("Text");
    }
    return QStringLiteral("Text");
}

std::optional<QUrl> url(const ClipboardItem& item)
{
    const auto source = linkSource(item);
    return source ? parsedURL(*source) : std::nullopt;
}

std::optional<QString> host(const ClipboardItem& item)
{
    const auto source = linkSource(item);
    if (!source) return std::nullopt;
    const auto parsed = parsedURL(*source);
    if (!parsed) return std::nullopt;
    const QString parsedHost = parsed->host();
    if (parsedHost.isEmpty()) return std::nullopt;
    QString shown = hostAsWritten(*source, parsedHost);
    if (shown.startsWith(QLatin1String("www."))) shown.remove(0, 4);
    return shown;
}

QString excerpt(const QString& text, int lines)
{
    // A line count of zero or less keeps one line.
    const int keptLines = std::max(lines, 1);
    QStringView rest(text);
    qsizetype start = 0;
    qsizetype end = rest.size();
    // These two loops trim white space from both ends before any cut is made.
    while (start < end && rest[start].isSpace())
        ++start;
    while (end > start && rest[end - 1].isSpace())
        --end;
    rest = rest.sliced(start, end - start);
    // Every line ending is a cluster of its own before and after it becomes
    // "\n", and the kept lines end at one, so the character cut can be made
    // first: only the start of a long text is read.
    rest = rest.first(SearchEngine::graphemePrefixLength(rest, maxExcerptCharacters));

    QString result;
    result.reserve(rest.size());
    int breaks = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c != u'\r' && c != u'\n') {
            result += c;
            continue;
        }
        // A CR LF pair counts as one break, and a lone CR or LF counts as one too.
        if (c == u'\r' && i + 1 < rest.size() && rest[i + 1] == u'\n') ++i;
        // Stops at the break that would begin the next line and does not append it, so "a\nb\nc"
        // with two lines gives "a\nb".
        if (++breaks == keptLines) break;
        result += u'\n';
    }
    return result;
}

QString metadata(const ClipboardItem& item)
{
    switch (item.kind) {
    case ItemKind::image:
        // A pixel size is shown only when both sides are positive, as in "1920 × 1080"; otherwise
        // the byte size is shown.
        if (item.pixelSize && item.pixelSize->width > 0 && item.pixelSize->height > 0) {
            return QString::number(item.pixelSize->width) + QStringLiteral(" × ") +
                   QString::number(item.pixelSize->height);
        }
        return byteSize(item.byteCount);
    case ItemKind::link:
        if (auto shown = host(item)) return *shown;
        // A link without a host shows the character count of its URL string, not of its plain
        // text.
        return characters(characterCount(item.charCount, item.urlString));
    case ItemKind::file:
        // Two or more files show their count, as in "3 files". A single file shows its byte size,
        // or "File" when that size is below one byte.
        if (item.fileURLPaths.size() >= 2) return QString::number(item.fileURLPaths.size()) + QStringLiteral(" files");
        if (item.byteCount < 1) return QStringLiteral("File");
        return byteSize(item.byteCount);
    case ItemKind::color: return item.colorHex.value_or(QStringLiteral("Color"));
    case ItemKind::text:
    case ItemKind::richText: return characters(characterCount(item.charCount, item.plainText));
    }
    // Reached only for a kind value that none of the switch's cases names.
    return {};
}

QString detailedMetadata(const ClipboardItem& item)
{
    const QString label = kindLabel(item.kind);
    QStringList parts{label};
    // The metadata is skipped when it only repeats the label, as for a sizeless file ("File") or a
    // colour without hex ("Color").
    if (const QString line = metadata(item); line != label) parts << line;
    // A file's size is already in its metadata, so the byte size is appended only for other kinds,
    // and only when it is positive.
    if (item.kind != ItemKind::file && item.byteCount > 0) parts << byteSize(item.byteCount);
    return parts.join(QStringLiteral("  •  "));
}

} // namespace CardFormat
