/*
 * GoogleTest calls these PrintTo overloads to show the paste service's values in failure messages,
 * printing each case by name along with the data that case carries.
 */
#pragma once
// Readable GoogleTest output for the paste service's values.
#include "Core/Paste/AccessibilityStatus.h"
#include "Core/Paste/PasteOutcome.h"
#include "Platform/PasteboardItem.h"

#include <ostream>

inline void PrintTo(const AccessibilityStatus& status, std::ostream* os)
{
    switch (status.kind()) {
    // Only the stale case has a version, and it prints inside the parentheses.
    case AccessibilityStatus::Case::stale: *os << "stale(" << status.version().toStdString() << ')'; break;
    case AccessibilityStatus::Case::granted: *os << "granted"; break;
    case AccessibilityStatus::Case::notGranted: *os << "notGranted"; break;
    case AccessibilityStatus::Case::possiblyStale: *os << "possiblyStale"; break;
    }
}

inline void PrintTo(const PasteOutcome& outcome, std::ostream* os)
{
    switch (outcome.kind()) {
    // The pasted case prints the process id of the application it pasted into.
    case PasteOutcome::Case::pasted: *os << "pasted(pid " << outcome.target()->processIdentifier << ')'; break;
    case PasteOutcome::Case::notWritten: *os << "notWritten"; break;
    case PasteOutcome::Case::copyOnly:
        // A copy-only result that has an accessibility status prints nested, for example
        // copyOnly(accessibility(notGranted)). Without a status it prints copyOnly(noTarget).
        if (const auto& status = outcome.copyOnlyReason()->accessibilityStatus()) {
            *os << "copyOnly(accessibility(";
            PrintTo(*status, os);
            *os << "))";
        } else {
            *os << "copyOnly(noTarget)";
        }
        break;
    }
}

inline void PrintTo(const PasteboardItem& item, std::ostream* os)
{
    *os << '{';
    // Each type prints with only the first 80 bytes of its data, which keeps large payloads from
    // flooding the output.
    for (const QString& type : item.types())
        *os << ' ' << type.toStdString() << ": \"" << item.data(type)->left(80).toStdString() << '"';
    *os << " }";
}
