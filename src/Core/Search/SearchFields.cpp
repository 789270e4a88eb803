#include "Core/Search/SearchFields.h"

#include "Core/GraphemeBreaks.h"

#include <algorithm>

namespace SearchEngine {

namespace {

// Code points below U+0300 (Basic Latin to the spacing modifiers, none a
// combining mark, prepended mark, joiner or regional indicator) take part in
// no grapheme rule but CR LF: between two of them lies a boundary unless they
// are CR and LF. Any other code point may join a neighbour.
constexpr bool isSimple(char16_t c)
{
    return c < 0x300;
}

constexpr bool isCertainBoundary(char16_t before, char16_t after)
{
    return isSimple(before) && isSimple(after) && !(before == u'\r' && after == u'\n');
}

} // namespace

qsizetype graphemePrefixLength(QStringView text, qsizetype count)
{
    if (count <= 0) return 0;
    const qsizetype size = text.size();
    if (size <= count) return size; // a cluster is at least one code unit

    // Runs of simple code points are counted here; the text around any other
    // goes to the break iterator, from the last certain boundary before it to
    // the next one after it. Every such boundary follows a simple code point,
    // so no earlier text can change the rules inside the region, and the
    // iterator walks only as far into the region as the clusters wanted.
    qsizetype position = 0;
    qsizetype found = 0;
    while (found < count && position < size) {
        const char16_t c = text[position].unicode();
        const char16_t next = position + 1 < size ? text[position + 1].unicode() : 0;
        if (isSimple(c) && isSimple(next)) {
            position += (c == u'\r' && next == u'\n') ? 2 : 1;
            ++found;
            continue;
        }
        qsizetype end = position + 1;
        while (end < size && !isCertainBoundary(text[end - 1].unicode(), text[end].unicode()))
            ++end;
        GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
        breaks.setText(text.sliced(position, end - position));
        const GraphemeBreaks::Prefix clusters = breaks.prefix(count - found);
        position += clusters.length;
        found += clusters.clusters;
    }
    return position;
}

char* writeLowerUtf8(QStringView text, char* out)
{
    // One pass, code point by code point; the same result as
    // QString::toLower().toUtf8(), which an exhaustive test holds it to.
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    };
    char* const start = out;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            *out++ = char(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
            continue;
        }
        char32_t c = unit;
        if (QChar::isSurrogate(unit)) {
            if (!QChar::isHighSurrogate(unit) || p == end || !QChar::isLowSurrogate(*p)) {
                // A lone surrogate: Qt's own replacement, for the whole text.
                const QByteArray bytes = text.toString().toLower().toUtf8();
                Q_ASSERT(bytes.size() <= maxLowerUtf8Size(text.size()));
                return std::copy(bytes.cbegin(), bytes.cend(), start);
            }
            c = QChar::surrogateToUcs4(unit, *p++);
        }
        if (c == 0x130) { // the one lower-case mapping to two code points: i and a combining dot
            put(u'i');
            put(0x307);
            continue;
        }
        put(QChar::toLower(c));
    }
    return out;
}

QByteArray lowerUtf8(QStringView text)
{
    QByteArray bytes(maxLowerUtf8Size(text.size()), Qt::Uninitialized);
    bytes.truncate(writeLowerUtf8(text, bytes.data()) - bytes.constData());
    return bytes;
}

QStringView lastPathComponent(QStringView path)
{
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    if (end == 1 && path[0] == u'/') return u"/";
    const qsizetype start = path.first(end).lastIndexOf(u'/') + 1;
    return path.sliced(start, end - start);
}

QList<QByteArray> searchFields(const ClipboardItem& item)
{
    QList<QByteArray> fields;
    forEachSearchText(item, [&fields](QStringView text) { fields.append(lowerUtf8(text)); });
    return fields;
}

QList<QByteArray> appFields(const ClipboardItem& item)
{
    QList<QByteArray> fields;
    if (item.sourceAppName && !item.sourceAppName->isEmpty()) fields.append(lowerUtf8(*item.sourceAppName));
    if (item.sourceAppBundleID && !item.sourceAppBundleID->isEmpty()) fields.append(lowerUtf8(*item.sourceAppBundleID));
    return fields;
}

} // namespace SearchEngine
