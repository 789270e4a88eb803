/*
 * Maps each MainTab to its stored raw string, its display title and its symbol name. allCases
 * fixes the sidebar order that the list model indexes by. fromRawValue reverses rawValue by
 * scanning allCases, so a tab missing from that list cannot be parsed back.
 */
#include "UI/MainWindow/Window/MainTab.h"

namespace MainTabs {

const QList<MainTab>& allCases()
{
    static const QList<MainTab> tabs{MainTab::welcome, MainTab::shortcuts, MainTab::settings, MainTab::about};
    return tabs;
}

QString rawValue(MainTab tab)
{
    switch (tab) {
    case MainTab::welcome: return QStringLiteral("welcome");
    case MainTab::shortcuts: return QStringLiteral("shortcuts");
    case MainTab::settings: return QStringLiteral("settings");
    case MainTab::about: return QStringLiteral("about");
    }
    // Reached only for a value outside the enum, which gets an empty string.
    return {};
}

std::optional<MainTab> fromRawValue(const QString& raw)
{
    for (MainTab tab : allCases())
        if (rawValue(tab) == raw) return tab;
    return std::nullopt;
}

QString title(MainTab tab)
{
    switch (tab) {
    case MainTab::welcome: return QStringLiteral("Welcome");
    case MainTab::shortcuts: return QStringLiteral("Shortcuts");
    case MainTab::settings: return QStringLiteral("Settings");
    case MainTab::about: return QStringLiteral("About");
    }
    // Reached only for a value outside the enum, which gets an empty title.
    return {};
}

QString symbol(MainTab tab)
{
    switch (tab) {
    case MainTab::welcome: return QStringLiteral("sparkles");
    case MainTab::shortcuts: return QStringLiteral("command");
    case MainTab::settings: return QStringLiteral("gearshape");
    case MainTab::about: return QStringLiteral("info.circle");
    }
    return {};
}

} // namespace MainTabs
