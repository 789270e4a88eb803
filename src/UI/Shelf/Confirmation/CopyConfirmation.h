#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Paste/AccessibilityStatus.h"
#include "Platform/PasteChord.h"

#include <QString>
#include <optional>
#include <variant>

// What the confirmation card confirms, with every text the card and its
// announcement show. A value: equal when the same case with equal payloads.
class CopyConfirmation {
  public:
    // The item is on the clipboard and the user has to paste it, with the
    // keys of the application below; the status is the accessibility status
    // at that moment.
    struct Copied {
        ClipboardItem item;
        AccessibilityStatus accessibility;
        PasteChord chord = PasteChord::controlV;
        bool operator==(const Copied&) const = default;
    };
    // The paste keystroke was sent to the named application.
    struct Pasted {
        ClipboardItem item;
        QString appName;
        std::optional<QString> appBundleID;
        bool operator==(const Pasted&) const = default;
    };

    // A paste that could not put the item on the clipboard: nothing was
    // pasted. Gone: the copy is no longer in the history (another program
    // deleted it), else its content could not be read or written.
    struct NotPasted {
        ClipboardItem item;
        bool gone = false;
        bool operator==(const NotPasted&) const = default;
    };

    // The link that leads to setting up direct paste.
    struct DirectPasteLink {
        QString title;
        std::optional<QString> message; // a line above the link
        std::optional<QString> help;    // the tooltip; the card has a fixed one when absent
        bool operator==(const DirectPasteLink&) const = default;
    };

    static CopyConfirmation copied(ClipboardItem item, AccessibilityStatus accessibility,
                                   PasteChord chord = PasteChord::controlV);
    static CopyConfirmation pasted(ClipboardItem item, QString appName, std::optional<QString> appBundleID);
    static CopyConfirmation notPasted(ClipboardItem item, bool gone);

    const std::variant<Copied, Pasted, NotPasted>& value() const { return m_value; }
    bool isCopied() const { return std::holds_alternative<Copied>(m_value); }
    bool isPasted() const { return std::holds_alternative<Pasted>(m_value); }
    bool isNotPasted() const { return std::holds_alternative<NotPasted>(m_value); }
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
    explicit CopyConfirmation(std::variant<Copied, Pasted, NotPasted> value) : m_value(std::move(value)) {}

    std::variant<Copied, Pasted, NotPasted> m_value;
};
