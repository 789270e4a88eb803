/*
 * Writes file paths as a compact JSON array by hand and reads them back with Qt's JSON parser,
 * which turns each escaped "\/" back into "/". encode never fails, while decode refuses anything
 * but an array of strings.
 */
#include "Core/Store/FilePathsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace FilePathsJson {

namespace {

void appendEscaped(QString& out, const QString& text)
{
    out += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        // JSON does not require this escape; it is written so that the stored form spells every
        // slash as "\/".
        case u'/': out += QStringLiteral("\\/"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                // Each UTF-16 unit is copied as it is, so a character outside the BMP passes
                // through as its surrogate pair.
                out += c;
            }
        }
    }
    out += u'"';
}

} // namespace

QString encode(const QStringList& paths)
{
    QString out = QStringLiteral("[");
    // An empty list gives "[]", which decode reads back as an empty list, not as nothing.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i > 0) out += u',';
        appendEscaped(out, paths[i]);
    }
    out += u']';
    return out;
}

std::optional<QStringList> decode(const QString& text, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        if (error) *error = QStringLiteral("expected an array of strings");
        return std::nullopt;
    }
    QStringList paths;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString()) {
            if (error) *error = QStringLiteral("expected an array of strings");
            return std::nullopt;
        }
        paths.append(value.toString());
    }
    return paths;
}

} // namespace FilePathsJson
