#pragma once
#include "Core/Paste/AccessibilityStatus.h"
#include "Platform/Workspace.h"

#include <optional>

// Why a paste left the item on the clipboard without sending the keystroke.
class CopyOnlyReason {
  public:
    enum class Case {
        // The permission to synthesize keystrokes is missing; the status says why.
        accessibility,
        // No running application other than Kestrova to paste into.
        noTarget,
    };

    static CopyOnlyReason accessibility(const AccessibilityStatus& status) { return CopyOnlyReason(status); }
    static CopyOnlyReason noTarget() { return CopyOnlyReason(std::nullopt); }

    Case kind() const { return m_status ? Case::accessibility : Case::noTarget; }
    // Set for accessibility only.
    const std::optional<AccessibilityStatus>& accessibilityStatus() const { return m_status; }

    bool operator==(const CopyOnlyReason&) const = default;

  private:
    explicit CopyOnlyReason(std::optional<AccessibilityStatus> status) : m_status(std::move(status)) {}
    std::optional<AccessibilityStatus> m_status;
};

// The result of a paste, known at once; the keystroke itself follows later.
class PasteOutcome {
  public:
    enum class Case {
        // The item is on the clipboard and the paste keystroke is scheduled
        // for the target.
        pasted,
        // The item is on the clipboard; no keystroke will be sent.
        copyOnly,
        // The item could not be put on the clipboard (its content is gone or
        // the clipboard refused it); the clipboard holds what it held before
        // and nothing was activated or sent.
        notWritten,
    };

    static PasteOutcome pasted(const RunningApplication& target) { return {Case::pasted, target, std::nullopt}; }
    static PasteOutcome copyOnly(const CopyOnlyReason& reason) { return {Case::copyOnly, std::nullopt, reason}; }
    static PasteOutcome notWritten() { return {Case::notWritten, std::nullopt, std::nullopt}; }

    Case kind() const { return m_case; }
    // Set for pasted only.
    const std::optional<RunningApplication>& target() const { return m_target; }
    // Set for copyOnly only.
    const std::optional<CopyOnlyReason>& copyOnlyReason() const { return m_reason; }

    bool operator==(const PasteOutcome&) const = default;

  private:
    PasteOutcome(Case c, std::optional<RunningApplication> target, std::optional<CopyOnlyReason> reason)
        : m_case(c), m_target(std::move(target)), m_reason(std::move(reason))
    {
    }

    Case m_case;
    std::optional<RunningApplication> m_target;
    std::optional<CopyOnlyReason> m_reason;
};
