#include "Core/Paste/AccessibilityStatus.h"

std::optional<QString> AccessibilityStatus::explanation() const
{
    switch (m_case) {
    case Case::granted:
    case Case::notGranted: return std::nullopt;
    // Linux: pasting needs the X server's XTEST extension; there is no
    // permission to re-grant, only the server to start with it.
    case Case::possiblyStale:
        return QStringLiteral("If an earlier build of Kestrova could paste here, the X server has since lost its "
                              "XTEST extension, which pasting needs. Start the X server with XTEST enabled, then "
                              "restart Kestrova.");
    case Case::stale:
        return QStringLiteral("Another build of Kestrova (") + m_version +
               QStringLiteral(") could paste here, but this X server offers no XTEST extension, which pasting "
                              "needs. Start the X server with XTEST enabled, then restart Kestrova.");
    }
    return std::nullopt;
}
