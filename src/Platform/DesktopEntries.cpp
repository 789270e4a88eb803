/*
 * Reads the XDG desktop entries of installed applications and indexes them by the names windows
 * give. Loading is lazy: find() runs load() on first use, which walks each applications folder in
 * order, derives every file's id through ApplicationId::forDesktopFile, parses it with parse() and
 * files kept entries under four hashes of indices into m_entries. findForName() consults find()
 * first, which triggers the load the other three hashes rely on. The helpers in the anonymous
 * namespace undo the format's escaping and quoting and rank localized Name keys.
 */
#include "Platform/DesktopEntries.h"

#include "Platform/ApplicationId.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Escapes of the desktop-entry format: \s \n \t \r \\.
QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash as the last character has nothing to escape and is kept; before any other
        // unlisted character the backslash is dropped, so \; gives ;.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        default: out += next; break;
        }
    }
    return out;
}

// Locale keys tried for localized values, best first: "de_DE@euro" gives
// de_DE@euro, de_DE, de@euro, de.
QStringList localeKeys(const QString& locale)
{
    // For "de_DE.UTF-8@euro" the modifier "euro" is cut off first, then the encoding ".UTF-8",
    // then the country "DE", leaving lang "de"; the encoding appears in no key.
    QString lang = locale, country, modifier;
    if (const qsizetype at = lang.indexOf(u'@'); at >= 0) {
        modifier = lang.mid(at + 1);
        lang.truncate(at);
    }
    if (const qsizetype dot = lang.indexOf(u'.'); dot >= 0) lang.truncate(dot);
    if (const qsizetype underscore = lang.indexOf(u'_'); underscore >= 0) {
        country = lang.mid(underscore + 1);
        lang.truncate(underscore);
    }
    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty()) keys << lang + u'_' + country + u'@' + modifier;
    if (!country.isEmpty()) keys << lang + u'_' + country;
    if (!modifier.isEmpty()) keys << lang + u'@' + modifier;
    if (!lang.isEmpty()) keys << lang;
    return keys;
}

// The words of an Exec value, with the quoting of its syntax removed.
QStringList execWords(const QString& exec)
{
    QStringList words;
    QString word;
    // inWord keeps an empty quoted word "" as an empty word, while a run of spaces outside quotes
    // yields no word.
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Inside quotes a backslash takes the next character literally, so \" stays in the word;
        // outside quotes a backslash is an ordinary character.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
    return words;
}

// The program an Exec value starts (past "env" and the variables it sets)
// and whether anything but field codes such as %U follows it.
void readExec(const QString& exec, DesktopEntry& entry)
{
    const QStringList words = execWords(exec);
    // program is the index of the program word; with env it is the first word after the
    // assignments, so "env LANG=C /usr/bin/foo %U" gives 2 and execProgram "foo".
    qsizetype program = 0;
    if (!words.isEmpty() && QFileInfo(words.constFirst()).fileName() == QLatin1String("env")) {
        program = 1;
        while (program < words.size() && words[program].contains(u'='))
            ++program;
    }
    // An empty Exec, or one of only env and assignments, leaves execProgram empty, so load() never
    // files the entry by program.
    if (program >= words.size()) return;
    entry.execProgram = QFileInfo(words[program]).fileName();
    // Field codes are the two-character words starting with %, so "%U" and "%f" are not options
    // while any longer word such as "--new-window" is.
    entry.execHasOptions = std::any_of(words.begin() + program + 1, words.end(),
                                       [](const QString& word) { return word.size() != 2 || word[0] != u'%'; });
}

} // namespace

QIcon DesktopEntry::icon() const
{
    // An absolute path gives an icon only when that file exists, else a null icon; any other name
    // is looked up in the icon theme.
    if (iconName.isEmpty()) return {};
    if (QFileInfo(iconName).isAbsolute()) return QFileInfo::exists(iconName) ? QIcon(iconName) : QIcon();
    return QIcon::fromTheme(iconName);
}

// An empty locale falls back to the system locale's name, such as "de_DE", which parse() hands to
// localeKeys().
DesktopEntries::DesktopEntries(QStringList applicationDirs, QString locale)
    : m_dirs(std::move(applicationDirs)), m_locale(locale.isEmpty() ? QLocale().name() : std::move(locale))
{
}

QStringList DesktopEntries::standardApplicationDirs()
{
    // Each data location gets "/applications" appended; a repeat is dropped and the first position
    // kept, so folder priority stays in order.
    QStringList dirs;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString dir = data + QStringLiteral("/applications");
        if (!dirs.contains(dir)) dirs.append(dir);
    }
    return dirs;
}

std::optional<DesktopEntry> DesktopEntries::parse(const QString& filePath, const QString& id, const QString& locale)
{
    QFile file(filePath);
    // An unreadable file gives nothing, just like a file that is not an application.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList wanted = localeKeys(locale);
    bool inMainGroup = false, seenMainGroup = false, hidden = false;
    QString type, name;
    int nameRank = int(wanted.size()); // lower is better; size() means unlocalized
    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    while (!file.atEnd()) {
        // Lines are trimmed before any test, so indented keys, group headers and comments are
        // still recognized.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Groups before [Desktop Entry] are skipped and reading stops at the first header
            // after it, so keys of later groups such as actions never override the main ones.
            if (seenMainGroup) break; // the main group is over
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            seenMainGroup = inMainGroup;
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        // A line without '=' or with an empty key (eq == 0) is ignored.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescape(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
        else if (key == QLatin1String("Icon"))
            entry.iconName = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Exec"))
            readExec(value, entry);
        else if (key == QLatin1String("Categories"))
            entry.categories = value.split(u';', Qt::SkipEmptyParts);
        else if (key == QLatin1String("Name")) {
            // The unlocalized Name is taken only while no localized one matched, so for locale
            // "de" a Name[de] wins whether it comes before or after Name.
            if (name.isNull() || nameRank == wanted.size()) name = value;
        } else if (key.startsWith(QLatin1String("Name[")) && key.endsWith(u']')) {
            // key.mid(5, size - 6) is the text between the brackets: "Name[de_DE]" gives "de_DE",
            // ranked by its place in wanted; a locale not in wanted is ignored.
            const qsizetype rank = wanted.indexOf(key.mid(5, key.size() - 6));
            if (rank >= 0 && rank < nameRank) {
                nameRank = int(rank);
                name = value;
            }
        }
    }
    // Type and Hidden are judged only after the whole group, since they may follow other keys; an
    // empty Name rejects the entry too.
    if (!seenMainGroup || hidden || type != QLatin1String("Application") || name.isEmpty()) return std::nullopt;
    entry.name = name;
    return entry;
}

void DesktopEntries::load()
{
    // Set before reading, so load() runs once even when no folder yields an entry.
    m_loaded = true;
    QSet<QString> seen; // ids of earlier folders win, Hidden ones included
    for (const QString& dir : m_dirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is derived relative to the folder being walked alone, not to all folders.
            const std::optional<QString> id = ApplicationId::forDesktopFile(path, {dir});
            // The id is marked seen before parsing, so an earlier file that parse() rejects still
            // hides the same id in later folders.
            if (!id || seen.contains(*id)) continue;
            seen.insert(*id);
            if (std::optional<DesktopEntry> entry = parse(path, *id, m_locale)) {
                // index is the position the entry is about to take in m_entries; every hash stores
                // such positions rather than pointers.
                const qsizetype index = m_entries.size();
                m_byId.insert(entry->id, index);
                // The first entry to claim a name keeps it.
                if (!entry->startupWMClass.isEmpty() && !m_byStartupWMClass.contains(entry->startupWMClass))
                    m_byStartupWMClass.insert(entry->startupWMClass, index);
                // Folded ids let findForName match a name differing only in case, such as
                // "org.gnome.nautilus" for the id "org.gnome.Nautilus".
                if (const QString folded = entry->id.toCaseFolded(); !m_byFoldedId.contains(folded))
                    m_byFoldedId.insert(folded, index);
                // An entry is filed under its program only when its Exec passes no options, and
                // the first such entry for a program keeps it.
                if (!entry->execProgram.isEmpty() && !entry->execHasOptions &&
                    !m_byExecProgram.contains(entry->execProgram))
                    m_byExecProgram.insert(entry->execProgram, index);
                m_entries.append(std::move(*entry));
            }
        }
    }
}

const DesktopEntry* DesktopEntries::find(const QString& id)
{
    // Every lookup passes through here, which is where the one-time load happens.
    if (!m_loaded) load();
    const auto it = m_byId.constFind(id);
    // m_entries is changed only inside load(), which runs once, so the returned pointer stays
    // valid while this object lives.
    return it == m_byId.constEnd() ? nullptr : &m_entries[*it];
}

const DesktopEntry* DesktopEntries::findForName(const QString& name)
{
    if (name.isEmpty()) return nullptr;
    // find() comes first because it also triggers load(); the three hashes below are empty until
    // then.
    if (const DesktopEntry* entry = find(name)) return entry;
    if (const auto it = m_byStartupWMClass.constFind(name); it != m_byStartupWMClass.constEnd()) return &m_entries[*it];
    // The order gives exact id, StartupWMClass, id ignoring case, then program: a WM_CLASS
    // "Thunar" with no entry claiming it as StartupWMClass reaches thunar.desktop through the
    // folded id.
    if (const auto it = m_byFoldedId.constFind(name.toCaseFolded()); it != m_byFoldedId.constEnd())
        return &m_entries[*it];
    const auto it = m_byExecProgram.constFind(name);
    return it == m_byExecProgram.constEnd() ? nullptr : &m_entries[*it];
}
