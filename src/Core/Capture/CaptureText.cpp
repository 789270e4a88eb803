#include "Core/Capture/CaptureText.h"

#include "Core/GraphemeBreaks.h"

#include <QUrl>

namespace CaptureText {
namespace {

// Characters that are a grapheme cluster of their own whatever surrounds
// them (no combining marks, joiners, prepended marks, Hangul jamo or
// regional indicators): printable ASCII, the Latin letters before the
// combining diacritics, and the CJK ideographs.
bool isStandalone(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u < 0x300) || (u >= 0x4E00 && u <= 0x9FFF);
}

// Between two standalone characters a cluster always ends and no rule looks
// back across, so text can be cut into pieces there and each piece examined
// alone: the break iterator then only sees the few pieces that need it,
// never the whole of a large text.
bool isSafeCut(QStringView text, qsizetype position)
{
    return position == 0 || position == text.size() ||
           (isStandalone(text[position - 1]) && isStandalone(text[position]));
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

qint64 characterCount(QStringView text)
{
    GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
    qint64 count = 0;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (!isSafeCut(text, i)) continue;
        if (i - start == 1) {
            ++count;
        } else {
            breaks.setText(text.sliced(start, i - start));
            count += breaks.count();
        }
        start = i;
    }
    return count;
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += QChar::isSurrogate(u) ? 1 : 3;
        }
    }
    return bytes;
}

QString truncate(QString text, qsizetype maxUtf8Bytes)
{
    // A UTF-16 unit never takes more than three UTF-8 bytes.
    if (text.size() <= maxUtf8Bytes / 3) return text;

    // The longest prefix within the budget that ends between code points.
    qsizetype bytes = 0;
    qsizetype cut = 0;
    while (cut < text.size()) {
        const char16_t u = text[cut].unicode();
        const bool pair = QChar::isHighSurrogate(u) && cut + 1 < text.size() && text[cut + 1].isLowSurrogate();
        const qsizetype size = u < 0x80 || (QChar::isSurrogate(u) && !pair) ? 1 : u < 0x800 ? 2 : pair ? 4 : 3;
        if (bytes + size > maxUtf8Bytes) break;
        bytes += size;
        cut += pair ? 2 : 1;
    }
    if (cut == text.size()) return text;

    // Back to the cluster boundary at or before the cut. The rules decide a
    // boundary from what precedes it and the one character after it, so the
    // piece from the last safe cut to one code point past the cut suffices.
    qsizetype start = cut;
    while (!isSafeCut(text, start))
        --start;
    if (start != cut) {
        GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
        breaks.setText(QStringView(text).sliced(start, std::min(text.size(), cut + 2) - start));
        cut = start + breaks.boundaryAtOrBefore(cut - start);
    }
    text.truncate(cut);
    return text;
}

std::optional<QString> linkString(QStringView trimmed)
{
    for (const QChar c : trimmed) {
        if (isLineBreak(c) || c == u' ') return std::nullopt;
    }
    // Clusters never outnumber UTF-16 units, so short texts need no count.
    if (trimmed.size() > maxLinkCharacters && characterCount(trimmed) > maxLinkCharacters) return std::nullopt;
    const QString text = trimmed.toString();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return text;
}

} // namespace CaptureText
