/*
 * Splits a target at its first semicolon. The part before it must be type/subtype with no spaces,
 * and is lowercased. After it, only the first charset parameter is kept, unquoted and lowercased.
 */
#include "Platform/X11/MimeName.h"

#include <QList>
#include <QStringView>

MimeName MimeName::parse(const QString& target)
{
    MimeName name;
    const qsizetype end = target.indexOf(u';');
    const QStringView essence = QStringView(target).left(end < 0 ? target.size() : end).trimmed();
    const qsizetype slash = essence.indexOf(u'/');
    // E.g. UTF8_STRING has no slash, /plain starts with one and text/ ends with one: each returns
    // an empty essence.
    if (slash <= 0 || slash == essence.size() - 1 || essence.contains(u' ')) return name;
    name.essence = essence.toString().toLower();
    if (end < 0) return name;
    for (QStringView parameter : QStringView(target).mid(end + 1).split(u';')) {
        const qsizetype equals = parameter.indexOf(u'=');
        if (equals < 0) continue;
        if (parameter.left(equals).trimmed().compare(u"charset", Qt::CaseInsensitive) != 0) continue;
        QStringView value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
        name.charset = value.trimmed().toString().toLower();
        break;
    }
    return name;
}
