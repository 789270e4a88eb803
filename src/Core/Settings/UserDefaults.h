#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The user-defaults domain: a flat map from keys to values. The INI store
// behind it keeps no types (numbers and Booleans come back as text, a
// one-element list as a single string), so the typed readers convert
// explicitly; each gives nothing when the key is missing or its value does
// not read as that type.
class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    // The process's own domain (the INI file in the user's config folder).
    static UserDefaults& standard();

    // An invalid QVariant when the key is missing.
    virtual QVariant object(const QString& key) const = 0;
    // An invalid value removes the key.
    virtual void set(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // Whole numbers: integers, integral finite doubles and decimal text. Not Booleans.
    std::optional<qint64> integer(const QString& key) const;
    // Booleans, the numbers 0 and 1, and the texts "true", "false", "1" and "0".
    std::optional<bool> boolean(const QString& key) const;
    // Any number, or text that reads as one ("nan" and "inf" included). Not Booleans.
    std::optional<double> number(const QString& key) const;
    // Text only.
    std::optional<QString> string(const QString& key) const;
    // A list whose every element is text; a single text is a one-element list.
    // One element of another type discards the whole list.
    std::optional<QStringList> stringList(const QString& key) const;
};
