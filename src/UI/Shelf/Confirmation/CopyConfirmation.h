#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Paste/AccessibilityStatus.h"

#include <QString>
#include <optional>
#include <variant>

// What the confirmation card confirms, with every text the card and its
// announcement show. A value: equal when the same case with equal payloads.
class CopyConfirmation {
  public:
    // The item is on the clipboard and the user has to paste it; the status
    // is the accessibility status at that moment.
    struct Copied {
        ClipboardItem item;
        AccessibilityStatus accessibility;
        bool operator==(const Copied&) const = default;
    };
    // The paste keystroke was sent to the named application.
    struct Pasted {
        ClipboardItem item;
        QString appName;
        std::optional<QString> appBundleID;
        bool operator==(const Pasted&) const = default;
    };

    // The link that leads to setting up direct paste.
    struct DirectPasteLink {
        QString title;
        std::optional<QString> message; // a line above the link
        std::optional<QString> help;    // the tooltip; the card has a fixed one when absent
        bool operator==(const DirectPasteLink&) const = default;
    };

    static CopyConfirmation copied(ClipboardItem item, AccessibilityStatus accessibility);
    static CopyConfirmation pasted(ClipboardItem item, QString appName, std::optional<QString> appBundleID);

    const std::variant<Copied, Pasted>& value() const { return m_value; }
    bool isCopied() const { return std::holds_alternative<Copied>(m_value); }
    bool isPasted() const { return std::holds_alternative<Pasted>(m_value); }
    const ClipboardItem& item() const;

    // First line of the card and its accessibility label.
    QString title() const;
    QString subtitle() const;
    // What assistive technologies speak.
    QString announcement() const;
    // Only a copy made without the permission to paste offers the link.
    std::optional<DirectPasteLink> directPasteLink() const;

    bool operator==(const CopyConfirmation&) const = default;

  private:
    explicit CopyConfirmation(std::variant<Copied, Pasted> value) : m_value(std::move(value)) {}

    std::variant<Copied, Pasted> m_value;
};
