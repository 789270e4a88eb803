/*
 * Translates between X11 clipboard targets and the pasteboard's canonical types. kindOf sorts each
 * offered target into a Kind. canonicalTypes walks the offered list, while canonicalData uses
 * bestTarget to pick one target per kind, reads it through the MimeSource with a byte limit and
 * converts text to UTF-8. Text is cut to the limit; images, colours and lists are refused when
 * truncated. mimeData goes the other way, merging items into one QMimeData offer.
 */
#include "Platform/X11/MimeTypeMap.h"

#include "Platform/PasteboardCodec.h"
#include "Platform/PasteboardType.h"
#include "Platform/X11/MimeName.h"

#include <QSet>

namespace MimeTypeMap {

namespace {

// The MIME names are compared with parsed essences, which MimeName lowercases, so they must stay
// lower case. UTF8_STRING and STRING are matched exactly, and the password hint is matched
// ignoring case.
const QString uriList = QStringLiteral("text/uri-list");
const QString mozUrl = QStringLiteral("text/x-moz-url");
const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString xColor = QStringLiteral("application/x-color");
const QString passwordHint = QStringLiteral("x-kde-passwordManagerHint");
const QString html = QStringLiteral("text/html");
const QString png = QStringLiteral("image/png");
const QString tiff = QStringLiteral("image/tiff");
const QString utf8String = QStringLiteral("UTF8_STRING");
const QString latin1String = QStringLiteral("STRING");

// What a target holds, as far as the table is concerned.
enum class Kind {
    string,
    rtf,
    html,
    png,
    tiff,
    uriList,
    mozUrl,
    gnomeCopiedFiles,
    color,
    passwordHint,
    // Never read or mapped: selection plumbing, skipped string encodings, and text/plain in a
    // charset that cannot be decoded.
    protocol,
    other
};

// Selection plumbing and encodings of the plain string that are not read.
bool isProtocolTarget(const QString& target)
{
    static const QSet<QString> targets{
        QStringLiteral("TARGETS"),      QStringLiteral("MULTIPLE"),         QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"),           QStringLiteral("INCR"),
        QStringLiteral("LENGTH"),       QStringLiteral("INSERT_SELECTION"), QStringLiteral("INSERT_PROPERTY"),
        QStringLiteral("TEXT"),         QStringLiteral("COMPOUND_TEXT"),    QStringLiteral("C_STRING"),
    };
    return targets.contains(target);
}

bool isUtf8(const QString& charset)
{
    // The charset arrives lowercased from MimeName, so these two spellings suffice.
    return charset == u"utf-8" || charset == u"utf8";
}

// The plain string's targets by preference, 0 first; -1 for no readable
// plain string. text/plain without a charset is taken as UTF-8.
int stringRank(const QString& target)
{
    // Worked ranks: text/plain;charset=UTF-8 is 0, UTF8_STRING 1, bare text/plain 2,
    // text/plain;charset=iso-8859-1 3 if PasteboardCodec knows it, and STRING 4. So STRING wins
    // only when nothing else is offered.
    if (target == utf8String) return 1;
    if (target == latin1String) return 4;
    const MimeName name = MimeName::parse(target);
    if (name.essence != u"text/plain") return -1;
    if (isUtf8(name.charset)) return 0;
    if (name.charset.isEmpty()) return 2;
    return PasteboardCodec::isKnownCharset(name.charset) ? 3 : -1;
}

Kind kindOf(const QString& target)
{
    // Order matters. Protocol names come first, so TEXT never counts as a string. The string rank
    // comes before the essence checks, so a decodable text/plain is a string before the
    // undecodable case below.
    if (isProtocolTarget(target)) return Kind::protocol;
    if (stringRank(target) >= 0) return Kind::string;
    if (target.compare(passwordHint, Qt::CaseInsensitive) == 0) return Kind::passwordHint;
    const MimeName name = MimeName::parse(target);
    const QString& e = name.essence;
    if (e == u"text/plain") return Kind::protocol; // a charset nobody can decode
    if (e == u"text/rtf" || e == u"text/richtext" || e == u"application/rtf") return Kind::rtf;
    if (e == html) return Kind::html;
    if (e == png) return Kind::png;
    if (e == tiff) return Kind::tiff;
    if (e == uriList) return Kind::uriList;
    if (e == mozUrl) return Kind::mozUrl;
    if (e == gnomeCopiedFiles) return Kind::gnomeCopiedFiles;
    if (e == xColor) return Kind::color;
    return Kind::other;
}

// The one offered target a kind is read from: only that one is asked for,
// so an owner that refuses or dawdles is asked once per kind, not once per
// target. RTF prefers text/rtf, then text/richtext; the plain string goes by
// stringRank; otherwise the first offered.
QString bestTarget(const QStringList& offered, Kind kind)
{
    // Starting at INT_MAX, the first match wins unless a later one ranks strictly lower. For kinds
    // other than string and RTF every rank is 0, so the earliest offered target is kept. E.g.
    // STRING then UTF8_STRING rank 4 then 1, so UTF8_STRING is chosen.
    QString best;
    int bestRank = std::numeric_limits<int>::max();
    for (const QString& target : offered) {
        if (kindOf(target) != kind) continue;
        int rank = 0;
        if (kind == Kind::string) {
            rank = stringRank(target);
        } else if (kind == Kind::rtf) {
            const QString essence = MimeName::parse(target).essence;
            rank = essence == u"text/rtf" ? 0 : essence == u"text/richtext" ? 1 : 2;
        }
        if (rank < bestRank) {
            best = target;
            bestRank = rank;
        }
    }
    // Empty when no target of the kind is offered; readTarget then asks the owner nothing.
    return best;
}

// The canonical name of a target the table does not map: a MIME type by its
// lower-case essence (image/JPEG is image/jpeg), anything else as it is.
QString ownName(const QString& target)
{
    const MimeName name = MimeName::parse(target);
    // E.g. image/JPEG;q=1 becomes image/jpeg, while com.kestrova.self stays as it is.
    return name.isMime() ? name.essence : target;
}

constexpr qsizetype fullSize = Pasteboard::maxReadBytes;

std::optional<MimeSource::Read> readTarget(MimeSource& source, const QString& target, qsizetype maxBytes = fullSize)
{
    if (target.isEmpty()) return std::nullopt;
    return source.read(target, maxBytes);
}

std::optional<QByteArray> dataOf(const std::optional<MimeSource::Read>& read)
{
    return read ? std::optional(read->data) : std::nullopt;
}

// Text converted to UTF-8, cut to maxBytes.
QByteArray cutText(const QByteArray& utf8, qsizetype maxBytes)
{
    return utf8.size() > maxBytes ? utf8.left(maxBytes) : utf8;
}

// Some programs (AbiWord) end their text targets with a NUL, as a C string:
// it is no part of the text, and kept it would be shown, counted and pasted.
std::optional<QByteArray> withoutTrailingNuls(std::optional<QByteArray> text)
{
    if (!text) return text;
    qsizetype end = text->size();
    while (end > 0 && text->at(end - 1) == '\0')
        --end;
    text->truncate(end);
    return text;
}

// What to read of text in a charset to get maxBytes of it as UTF-8.
qsizetype rawTextBytes(const QString& charset, qsizetype maxBytes)
{
    const int factor = PasteboardCodec::maxBytesPerUtf8Byte(charset);
    // Reads factor raw bytes per wanted UTF-8 byte, plus factor bytes of slack when factor exceeds
    // 1. E.g. factor 2 and maxBytes 100 give 202, and factor 1 gives exactly 100. The result is
    // capped at fullSize.
    return std::min<qsizetype>(fullSize, factor * maxBytes + (factor > 1 ? factor : 0));
}

// Data that is useless when cut (images, colours, lists) is refused.
std::optional<QByteArray> whole(std::optional<MimeSource::Read> read)
{
    if (!read || read->truncated) return std::nullopt;
    return read->data;
}

QList<QUrl> uriListOf(MimeSource& source, const QStringList& offered)
{
    const std::optional<QByteArray> data = whole(readTarget(source, bestTarget(offered, Kind::uriList)));
    return data ? PasteboardCodec::parseUriList(*data) : QList<QUrl>();
}

bool isSecretHint(MimeSource& source, const QStringList& offered)
{
    // Unreadable counts as secret: a password manager offered the hint.
    const std::optional<MimeSource::Read> read = readTarget(source, bestTarget(offered, Kind::passwordHint), 64);
    // Only 64 bytes are asked for. The value counts as secret when it is exactly secret after
    // trimming whitespace.
    return !read || read->data.trimmed() == "secret";
}

std::optional<QByteArray> plainString(MimeSource& source, const QStringList& offered, qsizetype maxBytes)
{
    // With no string target offered, target is empty: it falls through to the generic path, where
    // readTarget returns nothing.
    const QString target = bestTarget(offered, Kind::string);
    // UTF8_STRING is already UTF-8, so it is read straight at maxBytes.
    if (target == utf8String) return dataOf(readTarget(source, target, maxBytes));
    if (target == latin1String) {
        // Latin-1 only grows as UTF-8, so maxBytes of it are enough.
        const std::optional<MimeSource::Read> read = readTarget(source, target, maxBytes);
        return read ? std::optional(cutText(QString::fromLatin1(read->data).toUtf8(), maxBytes)) : std::nullopt;
    }
    const QString charset = MimeName::parse(target).charset;
    const std::optional<MimeSource::Read> read = readTarget(source, target, rawTextBytes(charset, maxBytes));
    if (!read) return std::nullopt;
    // Bare text/plain is taken as UTF-8 and only cut. Other charsets are decoded first and cut
    // after conversion, which is why rawTextBytes reads more.
    if (charset.isEmpty() || isUtf8(charset)) return cutText(read->data, maxBytes);
    const std::optional<QString> text = PasteboardCodec::decodeCharset(read->data, charset);
    return text ? std::optional(cutText(text->toUtf8(), maxBytes)) : std::nullopt;
}

std::optional<QByteArray> htmlText(MimeSource& source, const QStringList& offered, qsizetype maxBytes)
{
    const QString target = bestTarget(offered, Kind::html);
    const QString charset = MimeName::parse(target).charset;
    // Without a charset HTML may still come as UTF-16 with a byte-order mark.
    const qsizetype raw = rawTextBytes(charset.isEmpty() ? QStringLiteral("utf-16") : charset, maxBytes);
    const std::optional<MimeSource::Read> read = readTarget(source, target, raw);
    if (!read) return std::nullopt;
    // Without a charset, decodeText takes the raw bytes; with one, the named charset decodes them.
    // Either failure gives nothing.
    const std::optional<QString> text = charset.isEmpty() ? PasteboardCodec::decodeText(read->data)
                                                          : PasteboardCodec::decodeCharset(read->data, charset);
    return text ? std::optional(cutText(text->toUtf8(), maxBytes)) : std::nullopt;
}

} // namespace

// Types come out in the order their first target was offered, each at most once. A uri-list or
// password hint is read here, not just named.
QStringList canonicalTypes(MimeSource& source)
{
    const QStringList offered = source.formats();
    QStringList types;
    const auto add = [&types](const QString& type) {
        if (!types.contains(type)) types.append(type);
    };
    for (const QString& target : offered) {
        switch (kindOf(target)) {
        case Kind::string: add(PasteboardType::string()); break;
        case Kind::rtf: add(PasteboardType::rtf()); break;
        case Kind::html: add(PasteboardType::html()); break;
        case Kind::png: add(PasteboardType::png()); break;
        case Kind::tiff: add(PasteboardType::tiff()); break;
        case Kind::uriList: {
            // The whole list is read to decide. Local files add the file URL type and any other
            // URL adds the URL type, so one list can yield both, and an unreadable one yields
            // neither.
            const QList<QUrl> urls = uriListOf(source, offered);
            if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
                add(PasteboardType::fileURL());
            if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return !u.isLocalFile(); }))
                add(PasteboardType::url());
            break;
        }
        case Kind::mozUrl: add(PasteboardType::url()); break;
        case Kind::gnomeCopiedFiles: add(PasteboardType::fileURL()); break;
        case Kind::color: add(PasteboardType::color()); break;
        case Kind::passwordHint:
            // The concealed type appears when the hint reads as secret or cannot be read.
            if (isSecretHint(source, offered)) add(PasteboardType::concealed());
            break;
        case Kind::protocol: break;
        // Unmapped MIME targets appear under their lower-case essence, others under their own
        // name.
        case Kind::other: add(ownName(target)); break;
        }
    }
    return types;
}

std::optional<QByteArray> canonicalData(MimeSource& source, const QString& type, qsizetype maxBytes)
{
    // A negative limit becomes 0, and anything above fullSize becomes fullSize.
    maxBytes = std::clamp<qsizetype>(maxBytes, 0, fullSize);
    const QStringList offered = source.formats();
    if (type == PasteboardType::string()) return withoutTrailingNuls(plainString(source, offered, maxBytes));
    if (type == PasteboardType::rtf())
        return withoutTrailingNuls(dataOf(readTarget(source, bestTarget(offered, Kind::rtf), maxBytes)));
    if (type == PasteboardType::html()) return withoutTrailingNuls(htmlText(source, offered, maxBytes));
    std::optional<QByteArray> data;
    if (type == PasteboardType::url()) {
        // The first non-file URL of the uri-list wins; text/x-moz-url is read only when the list
        // has none.
        for (const QUrl& url : uriListOf(source, offered)) {
            if (!url.isLocalFile()) {
                data = url.toEncoded();
                break;
            }
        }
        if (!data) {
            if (const std::optional<QByteArray> moz = whole(readTarget(source, bestTarget(offered, Kind::mozUrl)))) {
                const QUrl url(PasteboardCodec::mozUrlLink(*moz), QUrl::StrictMode);
                // The link must parse in strict mode and be absolute, else no URL is given.
                if (url.isValid() && !url.isRelative()) data = url.toEncoded();
            }
        }
    } else if (type == PasteboardType::fileURL()) {
        const QList<QUrl> urls = fileURLs(source);
        if (!urls.isEmpty()) data = urls.first().toEncoded();
    } else if (type == PasteboardType::color()) {
        data = whole(readTarget(source, bestTarget(offered, Kind::color)));
        if (data && !PasteboardCodec::decodeColor(*data)) data.reset();
    } else if (type == PasteboardType::concealed() && !offered.contains(type)) {
        // The hint must be offered, because isSecretHint counts a missing one as secret.
        if (!bestTarget(offered, Kind::passwordHint).isEmpty() && isSecretHint(source, offered))
            data = QByteArray("secret");
    } else if (type == PasteboardType::png()) {
        return whole(readTarget(source, bestTarget(offered, Kind::png), maxBytes));
    } else if (type == PasteboardType::tiff()) {
        return whole(readTarget(source, bestTarget(offered, Kind::tiff), maxBytes));
    } else {
        const auto it = std::find_if(offered.begin(), offered.end(), [&](const QString& target) {
            return kindOf(target) == Kind::other && ownName(target) == type;
        });
        // Reads the first offered target whose canonical name equals the type; a truncated read
        // gives nothing.
        return it == offered.end() ? std::nullopt : whole(source.read(*it, maxBytes));
    }
    // A derived URL, file URL, colour or secret marker over the limit is refused, not cut.
    if (data && data->size() > maxBytes) return std::nullopt;
    return data;
}

// Local files from the uri-list come first. The GNOME list is read only when the uri-list gave
// none, and non-file URLs from either are dropped.
QList<QUrl> fileURLs(MimeSource& source)
{
    const QStringList offered = source.formats();
    QList<QUrl> files;
    for (const QUrl& url : uriListOf(source, offered)) {
        if (url.isLocalFile()) files.append(url);
    }
    const QString gnome = bestTarget(offered, Kind::gnomeCopiedFiles);
    if (files.isEmpty() && !gnome.isEmpty()) {
        if (const std::optional<QByteArray> data = whole(source.read(gnome, fullSize))) {
            for (const QUrl& url : PasteboardCodec::parseGnomeCopiedFiles(*data)) {
                if (url.isLocalFile()) files.append(url);
            }
        }
    }
    return files;
}

std::unique_ptr<QMimeData> mimeData(const QList<PasteboardItem>& items)
{
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> files, links;
    QSet<QString> written; // canonical types already taken from an earlier item
    for (const PasteboardItem& item : items) {
        for (const QString& type : item.types()) {
            const QByteArray data = *item.data(type);
            if (type == PasteboardType::fileURL()) {
                const QUrl url = QUrl::fromEncoded(data.trimmed(), QUrl::StrictMode);
                if (url.isValid()) files.append(url);
                continue;
            }
            // File URLs never reach this check, so they come from every item, while each other
            // type comes from the first item that has it.
            if (written.contains(type)) continue;
            written.insert(type);
            if (type == PasteboardType::string()) {
                // Offered both under the explicit UTF-8 type and through setText, so readers
                // asking for plain text also find it.
                mime->setData(QStringLiteral("text/plain;charset=utf-8"), data);
                mime->setText(QString::fromUtf8(data));
            } else if (type == PasteboardType::rtf()) {
                mime->setData(QStringLiteral("text/rtf"), data);
                mime->setData(QStringLiteral("application/rtf"), data);
            } else if (type == PasteboardType::html()) {
                mime->setData(html, data);
            } else if (type == PasteboardType::url()) {
                const QUrl url = QUrl::fromEncoded(data.trimmed(), QUrl::StrictMode);
                // A link is kept only from the first item carrying one, and only if it parses in
                // strict mode.
                if (url.isValid()) links.append(url);
            } else if (type == PasteboardType::color()) {
                if (const std::optional<QColor> color = PasteboardCodec::decodeColor(data)) mime->setColorData(*color);
            } else if (type == PasteboardType::png()) {
                mime->setData(png, data);
            } else if (type == PasteboardType::tiff()) {
                mime->setData(tiff, data);
            } else {
                mime->setData(type, data);
            }
        }
    }
    // File URLs come before links in the combined uri-list; the GNOME list holds only files.
    if (!files.isEmpty() || !links.isEmpty()) mime->setData(uriList, PasteboardCodec::makeUriList(files + links));
    if (!files.isEmpty()) mime->setData(gnomeCopiedFiles, PasteboardCodec::makeGnomeCopiedFiles(files));
    return mime;
}

} // namespace MimeTypeMap
