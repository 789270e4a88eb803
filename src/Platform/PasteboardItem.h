#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One item to put on the pasteboard: the same content under several types
// (names from PasteboardType), in the order they were set.
class PasteboardItem {
  public:
    // Replaces any data already set for the type.
    void setData(const QString& type, const QByteArray& data);
    // The text as UTF-8.
    void setString(const QString& type, const QString& text);

    QStringList types() const;
    std::optional<QByteArray> data(const QString& type) const;
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool operator==(const PasteboardItem&) const = default;

  private:
    QList<std::pair<QString, QByteArray>> m_entries;
};
