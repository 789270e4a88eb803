#pragma once
#include <QList>
#include <QString>
#include <optional>

// The main window's four pages, in sidebar order.
enum class MainTab { welcome, shortcuts, settings, about };

namespace MainTabs {
const QList<MainTab>& allCases();
// "welcome", "shortcuts", "settings", "about".
QString rawValue(MainTab tab);
// Exactly the four raw values; nothing for any other text.
std::optional<MainTab> fromRawValue(const QString& raw);
QString title(MainTab tab);
// The design's symbol name, looked up through Symbols.
QString symbol(MainTab tab);
} // namespace MainTabs
