#include "Platform/TerminalEmulators.h"

#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"

#include <QStringList>

namespace TerminalEmulators {

namespace {
// WM_CLASS classes of terminals that paste with Ctrl+Shift+V, for windows
// whose desktop entry cannot be found (a terminal built from source, a
// desktop file without StartupWMClass under another name).
const QStringList knownWindowClasses{
    QStringLiteral("Alacritty"),     QStringLiteral("Gnome-terminal"),
    QStringLiteral("kgx"),           QStringLiteral("kitty"),
    QStringLiteral("konsole"),       QStringLiteral("Lxterminal"),
    QStringLiteral("Mate-terminal"), QStringLiteral("org.wezfurlong.wezterm"),
    QStringLiteral("qterminal"),     QStringLiteral("Sakura"),
    QStringLiteral("st-256color"),   QStringLiteral("Terminator"),
    QStringLiteral("terminology"),   QStringLiteral("Tilix"),
    QStringLiteral("UXTerm"),        QStringLiteral("Xfce4-terminal"),
    QStringLiteral("XTerm"),
};
} // namespace

bool isKnownWindowClass(const QString& wmClass)
{
    return !wmClass.isEmpty() && knownWindowClasses.contains(wmClass, Qt::CaseInsensitive);
}

bool isTerminal(const DesktopEntry* entry, const WindowApplicationHints& hints)
{
    if (entry && entry->categories.contains(QStringLiteral("TerminalEmulator"))) return true;
    return isKnownWindowClass(hints.wmClassClass) || isKnownWindowClass(hints.wmClassInstance);
}

} // namespace TerminalEmulators
