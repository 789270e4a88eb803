#pragma once
#include "Core/Models/SharedOptional.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <utility>

// Shares one text among equal texts read over and over, such as the names
// of the few applications a whole history was copied from: each item then
// holds a reference to one block instead of its own copy. Keeps at most `capacity`
// distinct texts; others are decoded as they come.
class TextInterner {
  public:
    explicit TextInterner(qsizetype capacity = 64) : m_capacity(capacity) {}

    SharedOptional<QString> text(QByteArrayView utf8)
    {
        for (const auto& [bytes, text] : std::as_const(m_texts)) {
            if (bytes == utf8) return text;
        }
        SharedOptional<QString> text(QString::fromUtf8(utf8));
        if (m_texts.size() < m_capacity) m_texts.append({utf8.toByteArray(), text});
        return text;
    }

  private:
    qsizetype m_capacity;
    QList<std::pair<QByteArray, SharedOptional<QString>>> m_texts;
};
