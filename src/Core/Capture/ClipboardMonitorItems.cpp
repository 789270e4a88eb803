// Building one capture from the pasteboard: which kind of item a copy is and
// how much of it is kept.
#include "Core/Capture/CaptureText.h"
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Capture/RtfText.h"
#include "Core/Models/ColorHex.h"

#include <QFile>
#include <sys/stat.h>

namespace {

// One character (four bytes) past the text limit: the cut to a cluster
// boundary looks at the character after it.
constexpr qsizetype textReadBytes = CaptureText::maxTextBytes + 4;
// One byte past the limit tells whether RTF or HTML may be stored.
constexpr qsizetype richReadBytes = CaptureText::maxRichBytes + 1;

bool isBlank(const std::optional<QString>& text)
{
    if (!text) return true;
    return std::all_of(text->begin(), text->end(), [](QChar c) { return c.isSpace(); });
}

// The size of the entry itself: a folder counts its own entry, a symbolic
// link the link; 0 when it cannot be read.
qint64 entrySize(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return 0;
    return qint64(status.st_size);
}

// The path of a file URL that names a file on this machine by its absolute
// path: no other host, no relative or dot segments (nothing another program
// could later resolve somewhere else), no NUL (no file name holds one).
std::optional<QString> absoluteLocalPath(const QUrl& url)
{
    if (!url.isLocalFile()) return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0) return std::nullopt;
    // toLocalFile() would make "//localhost/..." of the host.
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0'))) return std::nullopt;
    for (QStringView segment : QStringView(path).split(u'/')) {
        if (segment == u"." || segment == u"..") return std::nullopt;
    }
    return path;
}

// A hex text is at most "#RRGGBBAA" in some white space: more is no colour.
constexpr qsizetype colorTextBytes = 64;

// The text names the colour to within a byte of each component (16 bits
// to a component hold 257 steps per byte).
bool namesTheColor(const QColor& text, const QColor& color)
{
    const QRgba64 a = text.rgba64(), b = color.rgba64();
    const auto near = [](int x, int y) { return std::abs(x - y) < 257; };
    return near(a.red(), b.red()) && near(a.green(), b.green()) && near(a.blue(), b.blue()) &&
           near(a.alpha(), b.alpha());
}

std::optional<QString> nonEmptyCut(std::optional<QString> text)
{
    if (!text) return std::nullopt;
    QString cut = CaptureText::truncate(std::move(*text));
    if (cut.isEmpty()) return std::nullopt;
    return cut;
}

} // namespace

std::optional<ClipboardMonitor::Capture> ClipboardMonitor::buildItem(const QStringList& types)
{
    const QUuid id = QUuid::createUuid();
    bool tooManyFiles = false;
    if (std::optional<ClipboardItem> item = fileItem(id, tooManyFiles)) return std::move(*item);
    if (tooManyFiles) return std::nullopt;
    if (std::optional<ClipboardItem> item = colorItem(types, id)) return std::move(*item);

    std::optional<QString> plain = m_pasteboard.string(PasteboardType::string(), textReadBytes);
    const bool plainIsBlank = isBlank(plain);
    const std::optional<QString> raw = readString(std::move(plain));
    // An image wins over text only when the text is blank or comes without
    // RTF or HTML: a spreadsheet range with a picture, text and RTF is rich
    // text.
    std::optional<RichText> rich;
    if (PasteboardType::containsImageType(types) && (plainIsBlank || !richText(rich).present())) {
        std::optional<PasteboardImage> image = m_pasteboard.imageData();
        if (image && image->size.width() > 0 && image->size.height() > 0) return PendingImage{std::move(*image), id};
        noteDropReason(QStringLiteral("the copied image could not be read"));
    }
    if (!raw) return std::nullopt;
    if (std::optional<ClipboardItem> item = textItem(*raw, id, rich)) return std::move(*item);
    return std::nullopt;
}

std::optional<ClipboardItem> ClipboardMonitor::fileItem(const QUuid& id, bool& tooLarge)
{
    QStringList paths;
    qsizetype textBytes = -1; // the paths' UTF-8 joined by newlines
    for (const QUrl& url : m_pasteboard.fileURLs()) {
        if (std::optional<QString> path = absoluteLocalPath(url)) {
            textBytes += 1 + CaptureText::utf8Length(*path);
            paths.append(std::move(*path));
        }
    }
    if (paths.isEmpty()) return std::nullopt;
    // The whole list is the item's text: a list over the text limit is not
    // kept in part, since a part is not what was copied.
    if (textBytes > CaptureText::maxTextBytes) {
        noteDropLine(QStringLiteral("Kestrova: dropped a copy of %1 files, over the size limit").arg(paths.size()));
        tooLarge = true;
        return std::nullopt;
    }
    ClipboardItem item;
    item.id = id;
    item.kind = ItemKind::file;
    item.fileURLPaths = paths;
    item.plainText = paths.join(u'\n');
    item.charCount = CaptureText::characterCount(*item.plainText);
    for (const QString& path : paths)
        item.byteCount += entrySize(path);
    item.createdAt = m_clock.now();
    return item;
}

std::optional<ClipboardItem> ClipboardMonitor::colorItem(const QStringList& types, const QUuid& id)
{
    if (!types.contains(PasteboardType::color())) return std::nullopt;
    const std::optional<QColor> color = m_pasteboard.color();
    std::optional<QString> hex = color ? ColorHex::kestrovaHexString(*color) : std::nullopt;
    // A colour picker that offers its own hex text beside the colour is
    // taken at its word: its 16-bit components may sit on the other side of
    // a byte's half (gpick sends 0x7FFF for the 0x80 its text names).
    if (hex && types.contains(PasteboardType::string())) {
        const std::optional<QString> text = m_pasteboard.string(PasteboardType::string(), colorTextBytes + 1);
        const std::optional<QColor> named = text && CaptureText::utf8Length(*text) <= colorTextBytes
                                                ? ColorHex::colorFromKestrovaHex(*text)
                                                : std::nullopt;
        if (named && namesTheColor(*named, *color)) hex = ColorHex::kestrovaHexString(*named);
    }
    if (!hex) {
        noteDropReason(QStringLiteral("the copied colour could not be read"));
        return std::nullopt;
    }
    ClipboardItem item;
    item.id = id;
    item.kind = ItemKind::color;
    item.plainText = hex;
    item.colorHex = hex;
    item.charCount = CaptureText::characterCount(*hex);
    item.byteCount = CaptureText::utf8Length(*hex);
    item.createdAt = m_clock.now();
    return item;
}

std::optional<QString> ClipboardMonitor::readString(std::optional<QString> plain)
{
    if (std::optional<QString> text = nonEmptyCut(std::move(plain))) return text;
    if (std::optional<QString> text = nonEmptyCut(m_pasteboard.string(PasteboardType::url(), textReadBytes)))
        return text;
    // The whole RTF: its text may be a small part of it. The reader stops
    // just past the text limit.
    if (const std::optional<QByteArray> rtf = m_pasteboard.data(PasteboardType::rtf())) {
        bool tooDeep = false;
        if (std::optional<QString> text = nonEmptyCut(RtfText::plainText(*rtf, RtfText::defaultMaxUtf8Bytes, &tooDeep)))
            return text;
        noteDropReason(tooDeep ? QStringLiteral("the copied RTF nests deeper than Kestrova reads")
                               : QStringLiteral("no text could be read from the copied RTF"));
    }
    return nonEmptyCut(m_pasteboard.string(PasteboardType::html(), textReadBytes));
}

const ClipboardMonitor::RichText& ClipboardMonitor::richText(std::optional<RichText>& cache)
{
    if (!cache) {
        cache = RichText{m_pasteboard.data(PasteboardType::rtf(), richReadBytes),
                         m_pasteboard.data(PasteboardType::html(), richReadBytes)};
    }
    return *cache;
}

std::optional<ClipboardItem> ClipboardMonitor::textItem(const QString& raw, const QUuid& id,
                                                        std::optional<RichText>& rich)
{
    const QStringView trimmed = QStringView(raw).trimmed();
    if (trimmed.isEmpty()) { // white space alone is never captured
        noteDropReason(QStringLiteral("the copy holds only white space"));
        return std::nullopt;
    }
    ClipboardItem item;
    item.id = id;
    item.createdAt = m_clock.now();

    if (std::optional<QString> link = CaptureText::linkString(trimmed)) {
        item.kind = ItemKind::link;
        item.plainText = link;
        item.urlString = link;
        item.charCount = CaptureText::characterCount(*link);
        item.byteCount = CaptureText::utf8Length(*link);
        return item;
    }

    // Oversized RTF or HTML is dropped; the text is still captured.
    const RichText& parts = richText(rich);
    if (parts.rtf && parts.rtf->size() <= CaptureText::maxRichBytes) item.rtfData = parts.rtf;
    if (parts.html && parts.html->size() <= CaptureText::maxRichBytes) {
        // Invalid bytes become U+FFFD, which takes more room than they did.
        QString html = QString::fromUtf8(*parts.html);
        if (CaptureText::utf8Length(html) <= CaptureText::maxRichBytes) item.htmlString = std::move(html);
    }
    item.kind = item.rtfData || item.htmlString ? ItemKind::richText : ItemKind::text;
    item.plainText = raw;
    item.charCount = CaptureText::characterCount(raw);
    item.byteCount = CaptureText::utf8Length(raw) + (item.rtfData ? item.rtfData->size() : 0) +
                     (item.htmlString ? CaptureText::utf8Length(*item.htmlString) : 0);
    return item;
}
