#include "Platform/X11/MimeTypeMap.h"

#include "Platform/PasteboardCodec.h"
#include "Platform/PasteboardType.h"

#include <QSet>

namespace MimeTypeMap {

namespace {

const QString uriList = QStringLiteral("text/uri-list");
const QString mozUrl = QStringLiteral("text/x-moz-url");
const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString xColor = QStringLiteral("application/x-color");
const QString passwordHint = QStringLiteral("x-kde-passwordManagerHint");
const QString html = QStringLiteral("text/html");
const QString latin1String = QStringLiteral("STRING");

const QStringList& stringTargets()
{
    static const QStringList targets{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                                     QStringLiteral("text/plain"), latin1String};
    return targets;
}

const QStringList& rtfTargets()
{
    static const QStringList targets{QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                                     QStringLiteral("application/rtf")};
    return targets;
}

const QString& simpleTarget(const QString& type)
{
    static const QHash<QString, QString> targets{
        {PasteboardType::png(), QStringLiteral("image/png")},
        {PasteboardType::tiff(), QStringLiteral("image/tiff")},
    };
    static const QString none;
    const auto it = targets.constFind(type);
    return it == targets.constEnd() ? none : *it;
}

// Selection plumbing and other encodings of the plain string.
bool isProtocolTarget(const QString& target)
{
    static const QSet<QString> targets{
        QStringLiteral("TARGETS"),      QStringLiteral("MULTIPLE"),         QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"),           QStringLiteral("INCR"),
        QStringLiteral("LENGTH"),       QStringLiteral("INSERT_SELECTION"), QStringLiteral("INSERT_PROPERTY"),
        QStringLiteral("TEXT"),         QStringLiteral("COMPOUND_TEXT"),    QStringLiteral("C_STRING"),
    };
    return targets.contains(target) || target.startsWith(QLatin1String("text/plain;charset="));
}

constexpr qsizetype fullSize = Pasteboard::maxReadBytes;

std::optional<MimeSource::Read> readFirst(MimeSource& source, const QStringList& offered, const QStringList& targets,
                                          qsizetype maxBytes = fullSize)
{
    for (const QString& target : targets) {
        if (!offered.contains(target)) continue;
        if (std::optional<MimeSource::Read> read = source.read(target, maxBytes)) return read;
    }
    return std::nullopt;
}

// Text converted to UTF-8, cut to maxBytes.
QByteArray cutText(const QByteArray& utf8, qsizetype maxBytes)
{
    return utf8.size() > maxBytes ? utf8.left(maxBytes) : utf8;
}

// Data that is useless when cut (images, colours, lists) is refused.
std::optional<QByteArray> whole(std::optional<MimeSource::Read> read)
{
    if (!read || read->truncated) return std::nullopt;
    return read->data;
}

QList<QUrl> uriListOf(MimeSource& source, const QStringList& offered)
{
    if (!offered.contains(uriList)) return {};
    const std::optional<QByteArray> data = whole(source.read(uriList, fullSize));
    return data ? PasteboardCodec::parseUriList(*data) : QList<QUrl>();
}

bool isSecretHint(MimeSource& source)
{
    // Unreadable counts as secret: a password manager offered the hint.
    const std::optional<MimeSource::Read> read = source.read(passwordHint, 64);
    return !read || read->data.trimmed() == "secret";
}

} // namespace

QStringList canonicalTypes(MimeSource& source)
{
    const QStringList offered = source.formats();
    QStringList types;
    const auto add = [&types](const QString& type) {
        if (!types.contains(type)) types.append(type);
    };
    for (const QString& target : offered) {
        if (stringTargets().contains(target))
            add(PasteboardType::string());
        else if (rtfTargets().contains(target))
            add(PasteboardType::rtf());
        else if (target == html)
            add(PasteboardType::html());
        else if (target == simpleTarget(PasteboardType::png()))
            add(PasteboardType::png());
        else if (target == simpleTarget(PasteboardType::tiff()))
            add(PasteboardType::tiff());
        else if (target == uriList) {
            const QList<QUrl> urls = uriListOf(source, offered);
            if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
                add(PasteboardType::fileURL());
            if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return !u.isLocalFile(); }))
                add(PasteboardType::url());
        } else if (target == mozUrl)
            add(PasteboardType::url());
        else if (target == gnomeCopiedFiles)
            add(PasteboardType::fileURL());
        else if (target == xColor)
            add(PasteboardType::color());
        else if (target == passwordHint) {
            if (isSecretHint(source)) add(PasteboardType::concealed());
        } else if (!isProtocolTarget(target))
            add(target);
    }
    return types;
}

std::optional<QByteArray> canonicalData(MimeSource& source, const QString& type, qsizetype maxBytes)
{
    maxBytes = std::clamp<qsizetype>(maxBytes, 0, fullSize);
    const QStringList offered = source.formats();
    if (type == PasteboardType::string()) {
        for (const QString& target : stringTargets()) {
            if (!offered.contains(target)) continue;
            // Latin-1 only grows as UTF-8, so maxBytes of it are enough.
            const std::optional<MimeSource::Read> read = source.read(target, maxBytes);
            if (!read) continue;
            return target == latin1String ? cutText(QString::fromLatin1(read->data).toUtf8(), maxBytes) : read->data;
        }
        return std::nullopt;
    }
    if (type == PasteboardType::rtf()) {
        const std::optional<MimeSource::Read> read = readFirst(source, offered, rtfTargets(), maxBytes);
        return read ? std::optional(read->data) : std::nullopt;
    }
    if (type == PasteboardType::html()) {
        // UTF-16 takes at most twice the bytes of its UTF-8 form, plus a mark.
        const qsizetype raw = std::min<qsizetype>(fullSize, 2 * maxBytes + 2);
        const std::optional<MimeSource::Read> read = readFirst(source, offered, {html}, raw);
        return read ? std::optional(cutText(PasteboardCodec::decodeText(read->data).toUtf8(), maxBytes)) : std::nullopt;
    }
    std::optional<QByteArray> data;
    if (type == PasteboardType::url()) {
        for (const QUrl& url : uriListOf(source, offered)) {
            if (!url.isLocalFile()) {
                data = url.toEncoded();
                break;
            }
        }
        if (!data) {
            if (const std::optional<QByteArray> moz = whole(readFirst(source, offered, {mozUrl}))) {
                const QUrl url(PasteboardCodec::mozUrlLink(*moz), QUrl::StrictMode);
                if (url.isValid() && !url.isRelative()) data = url.toEncoded();
            }
        }
    } else if (type == PasteboardType::fileURL()) {
        const QList<QUrl> urls = fileURLs(source);
        if (!urls.isEmpty()) data = urls.first().toEncoded();
    } else if (type == PasteboardType::color()) {
        data = whole(readFirst(source, offered, {xColor}));
        if (data && !PasteboardCodec::decodeColor(*data)) data.reset();
    } else if (type == PasteboardType::concealed() && !offered.contains(type)) {
        if (offered.contains(passwordHint) && isSecretHint(source)) data = QByteArray("secret");
    } else {
        const QString& simple = simpleTarget(type);
        return whole(readFirst(source, offered, {simple.isEmpty() ? type : simple}, maxBytes));
    }
    if (data && data->size() > maxBytes) return std::nullopt;
    return data;
}

QList<QUrl> fileURLs(MimeSource& source)
{
    const QStringList offered = source.formats();
    QList<QUrl> files;
    for (const QUrl& url : uriListOf(source, offered)) {
        if (url.isLocalFile()) files.append(url);
    }
    if (files.isEmpty() && offered.contains(gnomeCopiedFiles)) {
        if (const std::optional<QByteArray> data = whole(source.read(gnomeCopiedFiles, fullSize))) {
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
            if (written.contains(type)) continue;
            written.insert(type);
            if (type == PasteboardType::string()) {
                mime->setData(QStringLiteral("text/plain;charset=utf-8"), data);
                mime->setText(QString::fromUtf8(data));
            } else if (type == PasteboardType::rtf()) {
                mime->setData(QStringLiteral("text/rtf"), data);
                mime->setData(QStringLiteral("application/rtf"), data);
            } else if (type == PasteboardType::html()) {
                mime->setData(html, data);
            } else if (type == PasteboardType::url()) {
                const QUrl url = QUrl::fromEncoded(data.trimmed(), QUrl::StrictMode);
                if (url.isValid()) links.append(url);
            } else if (type == PasteboardType::color()) {
                if (const std::optional<QColor> color = PasteboardCodec::decodeColor(data)) mime->setColorData(*color);
            } else if (!simpleTarget(type).isEmpty()) {
                mime->setData(simpleTarget(type), data);
            } else {
                mime->setData(type, data);
            }
        }
    }
    if (!files.isEmpty() || !links.isEmpty()) mime->setData(uriList, PasteboardCodec::makeUriList(files + links));
    if (!files.isEmpty()) mime->setData(gnomeCopiedFiles, PasteboardCodec::makeGnomeCopiedFiles(files));
    return mime;
}

} // namespace MimeTypeMap
