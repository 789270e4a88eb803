#pragma once
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

// An optional value kept behind one pointer, shared by copies: read like a
// std::optional<T>, changed only by assigning a whole value. An item has
// several fields that most items lack (a link, a colour, image files, rich
// text, a pinboard); held inline as std::optionals they made each of
// 100,000 loaded items twice its size. Absent, it costs one null pointer;
// present, one small block that every copy of the item shares, as items
// from one application share the one block of its name.
template <typename T> class SharedOptional {
  public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(const T& value) : m_box(new Box(value)) {}
    SharedOptional(T&& value) : m_box(new Box(std::move(value))) {}
    SharedOptional(const std::optional<T>& value)
    {
        if (value) m_box = new Box(*value);
    }
    SharedOptional(std::optional<T>&& value)
    {
        if (value) m_box = new Box(std::move(*value));
    }
    // Values that make a T, implicitly where std::optional<T> takes them so
    // (a string literal), else only when asked for.
    template <typename U>
    requires(!std::same_as<std::remove_cvref_t<U>, SharedOptional> &&
             !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::same_as<std::remove_cvref_t<U>, std::optional<T>> &&
             std::constructible_from<T, U&&>) explicit(!std::is_convertible_v<U&&, T>) SharedOptional(U&& value)
        : m_box(new Box(T(std::forward<U>(value))))
    {
    }

    bool has_value() const { return bool(m_box); }
    explicit operator bool() const { return has_value(); }
    void reset() { m_box.reset(); }

    // Undefined when absent, as for std::optional.
    const T& operator*() const { return m_box->value; }
    const T* operator->() const { return &m_box->value; }
    const T& value() const
    {
        if (!m_box) throw std::bad_optional_access();
        return m_box->value;
    }
    template <typename U> T value_or(U&& otherwise) const
    {
        return m_box ? m_box->value : T(std::forward<U>(otherwise));
    }

    std::optional<T> toOptional() const { return m_box ? std::optional<T>(m_box->value) : std::nullopt; }
    operator std::optional<T>() const { return toOptional(); }

    friend bool operator==(const SharedOptional& a, const SharedOptional& b)
    {
        if (a.m_box == b.m_box) return true;
        return a.m_box && b.m_box && a.m_box->value == b.m_box->value;
    }
    friend bool operator==(const SharedOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!b || a.m_box->value == *b);
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const SharedOptional& a, const T& b) { return a.has_value() && a.m_box->value == b; }

  private:
    struct Box : QSharedData {
        explicit Box(const T& value) : value(value) {}
        explicit Box(T&& value) : value(std::move(value)) {}
        const T value;
    };
    QExplicitlySharedDataPointer<Box> m_box;
};
