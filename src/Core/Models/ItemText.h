#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <optional>
#include <string_view>
#include <variant>

// An item's plain text, or none: used like a std::optional<QString>. A
// history holds 100,000 of them, so a short text is kept as UTF-8 lower-cased
// as the search compares it, with what undoes the lower-casing after it (a
// bit per byte for ASCII capitals, the original bytes of other changed
// characters): about half the memory of UTF-16 for most texts, and the very
// bytes the search reads, so it needs no copy of its own. It is rebuilt and
// decoded when read. A long text, which cards and previews read over
// and over, stays UTF-16, and so does one that UTF-8 cannot carry unchanged
// (a lone surrogate): reading always gives back the very text stored.
class ItemText {
  public:
    // Texts of at most this many UTF-16 code units are kept as UTF-8: every
    // start of a text loaded at launch fits.
    static constexpr qsizetype maxUtf8Units = 8192;

    ItemText() = default;
    ItemText(std::nullopt_t) {}
    ItemText(const QString& text) { assign(text); }
    ItemText(const std::optional<QString>& text)
    {
        if (text) assign(*text);
    }
    // The text QString::fromUtf8(utf8) gives.
    static ItemText fromUtf8(QByteArrayView utf8);

    ItemText& operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }
    ItemText& operator=(const QString& text)
    {
        reset();
        assign(text);
        return *this;
    }
    ItemText& operator=(const std::optional<QString>& text) { return *this = ItemText(text); }

    bool has_value() const { return !std::holds_alternative<std::monostate>(m_text); }
    explicit operator bool() const { return has_value(); }
    void reset() { m_text = std::monostate(); }

    // The text, decoded when kept as UTF-8: a value, never a reference.
    QString value() const;
    QString operator*() const { return value(); }
    QString value_or(const QString& otherwise) const { return has_value() ? value() : otherwise; }
    std::optional<QString> toOptional() const { return has_value() ? std::optional(value()) : std::nullopt; }
    operator std::optional<QString>() const { return toOptional(); }

    // item.plainText->size() and the like read a decoded copy.
    struct Arrow {
        QString text;
        const QString* operator->() const { return &text; }
    };
    Arrow operator->() const { return Arrow{value()}; }

    // When kept as UTF-8: the whole text lower-cased, in UTF-8, exactly as
    // SearchEngine::lowerUtf8 gives it (none otherwise). The bytes stay where
    // they are for as long as this text or a copy that shares its buffer
    // (sharesBuffer()) lives.
    std::optional<std::string_view> lowered() const;
    // Whether the text is ASCII alone (then a character is a byte, but CR LF),
    // known without reading it; false when not kept as UTF-8.
    bool isAscii() const;
    // The UTF-16 text when kept so.
    const QString* utf16() const { return std::get_if<QString>(&m_text); }
    // Whether the text is absent or empty, without decoding it.
    bool isEmpty() const;
    // Both hold one heap buffer, with the same start and length: the same
    // text, known without reading it. Neither can change it in place while
    // the other shares it.
    bool sharesBuffer(const ItemText& other) const;
    // The text in UTF-8.
    QByteArray toUtf8() const;
    // Asks for the buffer (with its reference count, just before it) ahead
    // of a copy, without reading it.
    void prefetch() const
    {
        if (const QByteArray* bytes = kept())
            __builtin_prefetch(bytes->constData(), 1);
        else if (const QString* text = utf16())
            __builtin_prefetch(text->constData(), 1);
    }

    friend bool operator==(const ItemText& a, const ItemText& b);
    friend bool operator==(const ItemText& a, const QString& b) { return a.has_value() && a.value() == b; }
    friend bool operator==(const ItemText& a, const std::optional<QString>& b) { return a.toOptional() == b; }

  private:
    void assign(const QString& text);
    void keepAscii(QByteArrayView ascii);
    void keepLowered(QStringView text);
    const QByteArray* kept() const { return std::get_if<QByteArray>(&m_text); }

    // The size of a std::optional<QString>: an item holds one whatever its
    // form. The bytes of the UTF-8 form are described in ItemText.cpp.
    std::variant<std::monostate, QByteArray, QString> m_text;
};
