#include "Core/Paste/AccessibilityStatus.h"

std::optional<QString> AccessibilityStatus::explanation() const
{
    switch (m_case) {
    case Case::granted:
    case Case::notGranted: return std::nullopt;
    case Case::possiblyStale:
        return QStringLiteral("If Kestrova is already switched on under System Settings > Privacy & Security > "
                              "Accessibility, macOS is holding the permission for an earlier build: remove Kestrova "
                              "there with the minus button, then add it again.");
    case Case::stale:
        return QStringLiteral("macOS is still holding the permission for another build of Kestrova (") + m_version +
               QStringLiteral("). ") +
               QStringLiteral("In System Settings > Privacy & Security > Accessibility, remove Kestrova with ") +
               QStringLiteral("the minus button, then add it again.");
    }
    return std::nullopt;
}
