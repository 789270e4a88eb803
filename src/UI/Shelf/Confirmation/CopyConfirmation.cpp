/*
 * Holds one outcome of copying an item in a variant: copied, pasted into an application, or not
 * pasted. The texts shown and announced are derived from whichever alternative is held. The
 * factories build each alternative, and item() reads the item they share. The text methods test
 * for Pasted, then NotPasted, and otherwise read Copied, which carries the paste chord and the
 * accessibility status.
 */
#include "UI/Shelf/Confirmation/CopyConfirmation.h"

#include "UI/Shelf/Cards/CardFormat.h"

namespace {

QString pastedInto(const CopyConfirmation::Pasted& pasted)
{
    return QStringLiteral("Pasted into ") + pasted.appName;
}

} // namespace

CopyConfirmation CopyConfirmation::copied(ClipboardItem item, AccessibilityStatus accessibility, PasteChord chord)
{
    return CopyConfirmation(Copied{std::move(item), std::move(accessibility), chord});
}

CopyConfirmation CopyConfirmation::pasted(ClipboardItem item, QString appName, std::optional<QString> appBundleID)
{
    return CopyConfirmation(Pasted{std::move(item), std::move(appName), std::move(appBundleID)});
}

CopyConfirmation CopyConfirmation::notPasted(ClipboardItem item, bool gone)
{
    return CopyConfirmation(NotPasted{std::move(item), gone});
}

const ClipboardItem& CopyConfirmation::item() const
{
    // Every alternative has an `item` member, so one generic lambda serves all of them.
    return std::visit([](const auto& value) -> const ClipboardItem& { return value.item; }, m_value);
}

QString CopyConfirmation::title() const
{
    if (const auto* pasted = std::get_if<Pasted>(&m_value)) return pastedInto(*pasted);
    if (isNotPasted()) return QStringLiteral("Nothing pasted");
    return QStringLiteral("Copied");
}

QString CopyConfirmation::subtitle() const
{
    if (const auto* pasted = std::get_if<Pasted>(&m_value)) {
        // The subtitle names what was pasted, as kind and metadata joined by " · ".
        return CardFormat::kindLabel(pasted->item.kind) + QStringLiteral(" · ") + CardFormat::metadata(pasted->item);
    }
    if (const auto* notPasted = std::get_if<NotPasted>(&m_value)) {
        return notPasted->gone ? QStringLiteral("The copy is no longer there")
                               : QStringLiteral("The copy could not be put on the clipboard");
    }
    // Reached only when neither Pasted nor NotPasted is held.
    return std::get<Copied>(m_value).chord == PasteChord::controlShiftV ? QStringLiteral("Press Ctrl+Shift+V to paste")
                                                                        : QStringLiteral("Press Ctrl+V to paste");
}

QString CopyConfirmation::announcement() const
{
    if (const auto* pasted = std::get_if<Pasted>(&m_value)) return pastedInto(*pasted);
    // Example: "Nothing pasted. The copy is no longer there."
    if (isNotPasted()) return title() + QStringLiteral(". ") + subtitle() + u'.';
    const Copied& copied = std::get<Copied>(m_value);
    const QString press = copied.chord == PasteChord::controlShiftV
                              ? QStringLiteral("Copied. Press Control Shift V to paste.")
                              : QStringLiteral("Copied. Press Control V to paste.");
    // Without granted accessibility, the announcement adds that direct paste is off.
    if (copied.accessibility.isGranted()) return press;
    return press + QStringLiteral(" Direct paste is off.");
}

std::optional<CopyConfirmation::DirectPasteLink> CopyConfirmation::directPasteLink() const
{
    // Only a Copied outcome can offer a link.
    const auto* copied = std::get_if<Copied>(&m_value);
    if (!copied) return std::nullopt;
    const AccessibilityStatus& status = copied->accessibility;
    switch (status.kind()) {
    case AccessibilityStatus::Case::granted: return std::nullopt;
    // Not granted gives a bare label, with no message or explanation.
    case AccessibilityStatus::Case::notGranted:
        return DirectPasteLink{QStringLiteral("Turn on direct paste"), std::nullopt, std::nullopt};
    case AccessibilityStatus::Case::possiblyStale:
        return DirectPasteLink{QStringLiteral("Fix direct paste"),
                               QStringLiteral("Direct paste may be held for an earlier build of Kestrova."),
                               status.explanation()};
    case AccessibilityStatus::Case::stale:
        return DirectPasteLink{QStringLiteral("Fix direct paste"),
                               QStringLiteral("Another build of Kestrova (") + status.version() +
                                   QStringLiteral(") could paste here; this X server offers no XTEST."),
                               status.explanation()};
    }
    // Reached only for a status kind outside the cases listed above.
    return std::nullopt;
}
