#include "Core/Capture/CaptureText.h"

#include "Core/GraphemeBreaks.h"

#include <QUrl>

namespace CaptureText {
namespace {

// Characters between which a grapheme cluster always ends, whatever comes
// before or after them (no combining marks, joiners, prepended marks, Hangul
// jamo or regional indicators): the controls but CR, which LF joins, the
// printable ASCII, the Latin letters before the combining diacritics, and the
// CJK ideographs.
bool isStandalone(char16_t u)
{
    return (u < 0x300 && u != 0x0D) || (u >= 0x4E00 && u <= 0x9FFF);
}

// Between two standalone characters a cluster always ends and no rule looks
// back across, so text can be cut into pieces there and each piece examined
// alone: the break iterator then only sees the few pieces that need it,
// never the whole of a large text.
bool isSafeCut(QStringView text, qsizetype position)
{
    return position == 0 || position == text.size() ||
           (isStandalone(text[position - 1].unicode()) && isStandalone(text[position].unicode()));
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isSurrogate(char16_t u)
{
    return (u & 0xF800) == 0xD800;
}

// The long texts capture sees are read a block of units at a time, with
// neither branches nor early exits inside a block, which the compiler makes
// vector code of; a block that needs a closer look is read unit by unit.
// Sums over a block fit in 16 bits, which fills vectors twice as densely as
// int would.
constexpr qsizetype blockUnits = 64;

// The UTF-8 bytes of the block's units; -1 when one of them is a surrogate.
qsizetype blockUtf8Bytes(const char16_t* block)
{
    quint16 any = 0;
    for (qsizetype i = 0; i < blockUnits; ++i)
        any |= block[i];
    if (any < 0x80) return blockUnits; // ASCII, the common case
    quint16 extra = 0;
    quint16 surrogates = 0;
    for (qsizetype i = 0; i < blockUnits; ++i) {
        const char16_t u = block[i];
        extra += quint16((u >= 0x80) + (u >= 0x800));
        surrogates |= quint16(isSurrogate(u));
    }
    return surrogates ? -1 : blockUnits + extra;
}

bool isStandaloneBlock(const char16_t* block)
{
    quint16 others = 0;
    for (qsizetype i = 0; i < blockUnits; ++i)
        others |= quint16(!isStandalone(block[i]));
    return !others;
}

// The UTF-8 size of the code point at the position and the units it takes
// (a lone surrogate becomes one "?", as QString::toUtf8 writes it).
struct CodePoint {
    qsizetype bytes, units;
};
CodePoint codePointAt(const char16_t* text, qsizetype size, qsizetype position)
{
    const char16_t u = text[position];
    if (u < 0x80) return {1, 1};
    if (u < 0x800) return {2, 1};
    if (QChar::isHighSurrogate(u) && position + 1 < size && QChar::isLowSurrogate(text[position + 1])) return {4, 2};
    return {isSurrogate(u) ? 1 : 3, 1};
}

} // namespace

qint64 characterCount(QStringView text)
{
    GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qint64 count = 0;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= size;) {
        // A piece of one standalone character just began: when a block of
        // standalone characters follows, each is a piece of its own.
        if (start == i - 1 && size - i >= blockUnits && isStandalone(units[start]) && isStandaloneBlock(units + i)) {
            count += blockUnits;
            i += blockUnits;
            start = i - 1;
            continue;
        }
        if (!isSafeCut(text, i)) {
            ++i;
            continue;
        }
        if (i - start == 1) {
            ++count;
        } else {
            breaks.setText(text.sliced(start, i - start));
            count += breaks.count();
        }
        start = i;
        ++i;
    }
    return count;
}

qsizetype utf8Length(QStringView text)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < size;) {
        if (size - i >= blockUnits) {
            if (const qsizetype block = blockUtf8Bytes(units + i); block >= 0) {
                bytes += block;
                i += blockUnits;
                continue;
            }
        }
        // The block's code points one by one; a pair may end past it.
        for (const qsizetype end = std::min(size, i + blockUnits); i < end;) {
            const CodePoint point = codePointAt(units, size, i);
            bytes += point.bytes;
            i += point.units;
        }
    }
    return bytes;
}

QString truncate(QString text, qsizetype maxUtf8Bytes)
{
    // A UTF-16 unit never takes more than three UTF-8 bytes.
    if (text.size() <= maxUtf8Bytes / 3) return text;

    // The longest prefix within the budget that ends between code points.
    const char16_t* const units = QStringView(text).utf16();
    const qsizetype size = text.size();
    qsizetype bytes = 0;
    qsizetype cut = 0;
    bool full = false;
    while (cut < size && !full) {
        if (size - cut >= blockUnits) {
            const qsizetype block = blockUtf8Bytes(units + cut);
            if (block >= 0 && bytes + block <= maxUtf8Bytes) {
                bytes += block;
                cut += blockUnits;
                continue;
            }
        }
        for (const qsizetype end = std::min(size, cut + blockUnits); cut < end;) {
            const CodePoint point = codePointAt(units, size, cut);
            if (bytes + point.bytes > maxUtf8Bytes) {
                full = true;
                break;
            }
            bytes += point.bytes;
            cut += point.units;
        }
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
