#include "Core/Models/ItemText.h"

#include "Core/Search/SearchFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The UTF-8 form, in one QByteArray:
//   2 bytes   n, the size of the lower-cased text (little-endian)
//   1 byte    flags: kCapitals, kChanges, kNonAscii
//   n bytes   the text lower-cased (SearchEngine::lowerUtf8)
//   then, with kCapitals, ceil(n / 8) bytes: a bit per lower-cased byte that
//             was an ASCII capital
//   then, with kChanges, up to the end: for each other character that
//             lower-casing changed, in order, its place in the lower-cased
//             text (2 bytes), the size of its lower-cased bytes there (1),
//             the size of its original bytes (1) and those bytes.
// A code unit lowers to 3 bytes at most, so the lower-cased text of
// maxUtf8Units units fits the 2-byte sizes and places.

namespace {

enum Flag : quint8 { kCapitals = 1, kChanges = 2, kNonAscii = 4 };
constexpr qsizetype kHeader = 3;

constexpr bool isAsciiCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

qsizetype loweredSize(const QByteArray& bytes)
{
    return qsizetype(quint8(bytes[0])) | qsizetype(quint8(bytes[1])) << 8;
}

quint8 flags(const QByteArray& bytes)
{
    return quint8(bytes[2]);
}

void putHeader(char* out, qsizetype size, quint8 flags)
{
    out[0] = char(size & 0xFF);
    out[1] = char(size >> 8);
    out[2] = char(flags);
}

constexpr qsizetype utf8Size(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char* putUtf8(char32_t c, char* out)
{
    if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (c & 0x3F));
    return out;
}

} // namespace

void ItemText::keepAscii(QByteArrayView ascii)
{
    const qsizetype n = ascii.size();
    const bool capitals = std::any_of(ascii.begin(), ascii.end(), isAsciiCapital);
    QByteArray bytes(kHeader + n + (capitals ? (n + 7) / 8 : 0), '\0');
    char* const out = bytes.data();
    putHeader(out, n, capitals ? kCapitals : 0);
    char* const text = out + kHeader;
    char* const bits = text + n;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = ascii[i];
        text[i] = isAsciiCapital(c) ? char(c + ('a' - 'A')) : c;
        if (isAsciiCapital(c)) bits[i / 8] = char(bits[i / 8] | (1 << (i % 8)));
    }
    m_text = std::move(bytes);
}

void ItemText::keepLowered(QStringView text)
{
    // Built in scratch space of this thread, then copied once into a buffer
    // of the exact size.
    thread_local std::vector<char> lower;
    thread_local std::vector<char> bits;
    thread_local std::vector<char> changes;
    lower.resize(std::size_t(SearchEngine::maxLowerUtf8Size(text.size())));
    const qsizetype n = SearchEngine::writeLowerUtf8(text, lower.data()) - lower.data();
    bits.assign(std::size_t((n + 7) / 8), '\0');
    changes.clear();
    bool capitals = false;
    // Walks the text a character at a time beside its lower-cased bytes,
    // which writeLowerUtf8 makes a character at a time too (the text is
    // valid UTF-16).
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            if (isAsciiCapital(char(unit))) {
                bits[std::size_t(at / 8)] = char(bits[std::size_t(at / 8)] | (1 << (at % 8)));
                capitals = true;
            }
            ++at;
            ++i;
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit)) {
            c = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            i += 2;
        } else {
            ++i;
        }
        // The one character that lowers to two: i and a combining dot.
        const char32_t lowerCase = QChar::toLower(c);
        const qsizetype lowered = c == 0x130 ? 3 : utf8Size(lowerCase);
        if (c != 0x130 && lowerCase == c) {
            at += lowered;
            continue;
        }
        char record[8] = {char(at & 0xFF), char(at >> 8), char(lowered), char(utf8Size(c))};
        char* const recordEnd = putUtf8(c, record + 4);
        changes.insert(changes.end(), record, recordEnd);
        at += lowered;
    }
    Q_ASSERT(at == n);
    const qsizetype bitBytes = capitals ? qsizetype(bits.size()) : 0;
    QByteArray bytes(kHeader + n + bitBytes + qsizetype(changes.size()), Qt::Uninitialized);
    char* out = bytes.data();
    putHeader(out, n, kNonAscii | (capitals ? kCapitals : 0) | (changes.empty() ? 0 : kChanges));
    out = std::copy_n(lower.data(), n, out + kHeader);
    out = std::copy_n(bits.data(), bitBytes, out);
    std::copy(changes.cbegin(), changes.cend(), out);
    m_text = std::move(bytes);
}

ItemText ItemText::fromUtf8(QByteArrayView utf8)
{
    ItemText text;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return quint8(c) < 0x80; });
    if (utf8.size() <= maxUtf8Units && ascii)
        text.keepAscii(utf8);
    else
        text.assign(QString::fromUtf8(utf8));
    return text;
}

void ItemText::assign(const QString& text)
{
    if (text.size() > maxUtf8Units || !QStringView(text).isValidUtf16()) {
        m_text = text;
        return;
    }
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        keepAscii(text.toLatin1());
    else
        keepLowered(text);
}

QByteArray ItemText::toUtf8() const
{
    if (const QByteArray* bytes = kept()) {
        const qsizetype n = loweredSize(*bytes);
        const quint8 flag = flags(*bytes);
        const char* const lower = bytes->constData() + kHeader;
        if (!(flag & (kCapitals | kChanges))) return QByteArray(lower, n);
        const char* const bits = lower + n;
        const char* const changes = bits + ((flag & kCapitals) ? (n + 7) / 8 : 0);
        const char* const end = bytes->constData() + bytes->size();
        auto place = [](const char* change) {
            return qsizetype(quint8(change[0])) | qsizetype(quint8(change[1])) << 8;
        };
        qsizetype size = n;
        for (const char* change = changes; change < end; change += 4 + quint8(change[3]))
            size += qsizetype(quint8(change[3])) - qsizetype(quint8(change[2]));
        QByteArray text(size, Qt::Uninitialized);
        char* out = text.data();
        // The lower-cased bytes up to `until`, with the capitals put back.
        qsizetype at = 0;
        auto copyTo = [&](qsizetype until) {
            if (!(flag & kCapitals)) {
                out = std::copy(lower + at, lower + until, out);
                at = until;
                return;
            }
            for (; at < until; ++at) {
                const bool capital = (bits[at / 8] >> (at % 8)) & 1;
                *out++ = capital ? char(lower[at] - ('a' - 'A')) : lower[at];
            }
        };
        for (const char* change = changes; change < end; change += 4 + quint8(change[3])) {
            copyTo(place(change));
            out = std::copy_n(change + 4, quint8(change[3]), out);
            at += quint8(change[2]);
        }
        copyTo(n);
        return text;
    }
    if (const QString* text = utf16()) return text->toUtf8();
    return QByteArray();
}

QString ItemText::value() const
{
    if (kept()) return QString::fromUtf8(toUtf8());
    if (const QString* text = utf16()) return *text;
    return QString();
}

std::optional<std::string_view> ItemText::lowered() const
{
    if (const QByteArray* bytes = kept())
        return std::string_view(bytes->constData() + kHeader, std::size_t(loweredSize(*bytes)));
    return std::nullopt;
}

bool ItemText::isAscii() const
{
    const QByteArray* bytes = kept();
    return bytes && !(flags(*bytes) & kNonAscii);
}

bool ItemText::isEmpty() const
{
    // Only an empty text is its header alone: known without reading the
    // buffer, which the search's check of every item would wait for.
    if (const QByteArray* bytes = kept()) return bytes->size() == kHeader;
    if (const QString* text = utf16()) return text->isEmpty();
    return true;
}

bool ItemText::sharesBuffer(const ItemText& other) const
{
    if (const QByteArray* a = kept()) {
        const QByteArray* b = other.kept();
        return b && a->size() == b->size() && a->isSharedWith(*b);
    }
    if (const QString* a = utf16()) {
        const QString* b = other.utf16();
        return b && a->size() == b->size() && a->constData() == b->constData() &&
               a->data_ptr().isSharedWith(b->data_ptr());
    }
    return !other.has_value();
}

bool operator==(const ItemText& a, const ItemText& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a.has_value()) return true;
    // One text has one UTF-8 form: the same bytes, the same text.
    const QByteArray* aBytes = a.kept();
    const QByteArray* bBytes = b.kept();
    if (aBytes && bBytes && *aBytes == *bBytes) return true;
    return a.value() == b.value();
}
