/*
 * Manages the login item as one XDG autostart desktop entry file. status() reads that file and
 * looks for Hidden=true, registerItem() writes a fresh entry built by desktopEntry() and
 * execValue(), and unregisterItem() deletes the file. Both paths are fixed at construction.
 */
#include "Platform/X11/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString entryFileName = QStringLiteral("local.kestrova.desktop");

// Whether the [Desktop Entry] group of the text sets Hidden=true.
bool isHidden(const QString& text)
{
    // Starts false, so keys above the first group header are ignored. Each header line resets it,
    // so only keys under [Desktop Entry] count.
    bool inMainGroup = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // Key and value are trimmed but compared case-sensitively: "Hidden = true" counts and
        // "Hidden=True" does not. Any one such line among duplicates is enough.
        if (line.left(equals).trimmed() == u"Hidden" && line.mid(equals + 1).trimmed() == u"true") return true;
    }
    return false;
}
} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem()
    : XdgAutostartLoginItem(defaultEntryPath(), QCoreApplication::applicationFilePath())
{
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString entryPath, QString executablePath)
    : m_entryPath(std::move(entryPath)), m_executablePath(std::move(executablePath))
{
}

QString XdgAutostartLoginItem::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           entryFileName;
}

QString XdgAutostartLoginItem::execValue(const QString& executablePath)
{
    // Quoting rules: inside double quotes, backslash-escape " ` $ and \;
    // a literal percent sign is %% (field codes).
    QString quoted = QStringLiteral("\"");
    // First pass: percent signs are doubled and the four special characters get a backslash, so
    // /opt/run$ becomes "/opt/run\$".
    for (const QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // String-value rules, applied on top: readers undo these first.
    QString value;
    // Every backslash from the first pass is doubled again, so the \$ above ends up as \\$ in the
    // file.
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}

QString XdgAutostartLoginItem::desktopEntry(const QString& executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kestrova\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(execValue(executablePath));
}

LoginItemService::Status XdgAutostartLoginItem::status() const
{
    QFile file(m_entryPath);
    if (!file.exists()) return Status::notRegistered;
    // The file is there but cannot be read, so it is reported as notFound rather than taken as
    // enabled.
    if (!file.open(QIODevice::ReadOnly)) return Status::notFound;
    return isHidden(QString::fromUtf8(file.readAll())) ? Status::notRegistered : Status::enabled;
}

std::optional<QString> XdgAutostartLoginItem::registerItem()
{
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("Could not create the folder %1").arg(folder);
    // QSaveFile replaces the target only on commit(), so a failed write leaves any earlier entry
    // untouched. A successful write also drops an earlier Hidden=true.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.write(desktopEntry(m_executablePath).toUtf8());
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::unregisterItem()
{
    QFile file(m_entryPath);
    // exists() follows symbolic links, so a link whose target is gone looks absent; isSymLink()
    // lets such a link be removed too. Nothing to remove counts as success.
    if (!file.exists() && !QFileInfo(m_entryPath).isSymLink()) return std::nullopt;
    if (!file.remove()) return file.errorString();
    return std::nullopt;
}
