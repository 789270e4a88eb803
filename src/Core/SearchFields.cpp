#include "Core/SearchFields.h"

#include <QTextBoundaryFinder>

namespace SearchEngine {

namespace {

// Boundaries found in a window [0, length) of a longer text are those of the
// whole text up to length - 2: the grapheme rules look at the code point after
// a position and never further, and only a surrogate pair cut at the window's
// end can differ. So the window grows until the wanted boundary lies inside.
qsizetype graphemePrefixLengthByWindows(QStringView text, qsizetype count)
{
    qsizetype window = 2 * count + 64;
    for (;;) {
        const bool whole = window >= text.size();
        const QStringView part = whole ? text : text.first(window);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
        qsizetype position = 0;
        qsizetype found = 0;
        while (found < count) {
            position = finder.toNextBoundary();
            if (position < 0) break;
            ++found;
        }
        if (whole) return found == count ? position : text.size();
        if (found == count && position < part.size() - 1) return position;
        window *= 2;
    }
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

} // namespace

qsizetype graphemePrefixLength(QStringView text, qsizetype count)
{
    if (count <= 0) return 0;
    if (text.size() <= count) return text.size(); // a cluster is at least one code unit

    // ASCII fast path: an ASCII character is a cluster of its own unless it is
    // CR before LF, or a non-ASCII code point (a combining mark, say) follows.
    // Past such a cluster no earlier text affects the rules, so the finder
    // can start there.
    qsizetype position = 0;
    qsizetype found = 0;
    const qsizetype size = text.size();
    while (found < count && position < size) {
        const char16_t c = text[position].unicode();
        if (c >= 0x80) break;
        const char16_t next = position + 1 < size ? text[position + 1].unicode() : 0;
        if (next >= 0x80) break;
        position += (c == u'\r' && next == u'\n') ? 2 : 1;
        ++found;
    }
    if (found == count || position == size) return position;
    return position + graphemePrefixLengthByWindows(text.sliced(position), count - found);
}

QByteArray lowerUtf8(QStringView text)
{
    if (isAscii(text)) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char* out = bytes.data();
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *out++ = char(u >= u'A' && u <= u'Z' ? u + 32 : u);
        }
        return bytes;
    }
    return text.toString().toLower().toUtf8();
}

QString lastPathComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    if (end == 1 && path[0] == u'/') return QStringLiteral("/");
    const qsizetype start = path.lastIndexOf(u'/', end - 1) + 1;
    return path.mid(start, end - start);
}

QList<QByteArray> searchFields(const ClipboardItem& item)
{
    QList<QByteArray> fields;
    auto add = [&fields](QStringView text) {
        if (!text.isEmpty()) fields.append(lowerUtf8(text));
    };
    if (item.plainText) {
        const QStringView text(*item.plainText);
        add(text.first(graphemePrefixLength(text, kSearchedCharacters)));
    }
    if (item.urlString) add(*item.urlString);
    if (item.colorHex) add(*item.colorHex);
    for (const QString& path : item.fileURLPaths)
        add(lastPathComponent(path));
    if (item.sourceAppName) add(*item.sourceAppName);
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
