#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <utility>

// Shares one QString among equal texts read over and over, such as the
// names of the few applications a whole history was copied from: each item
// then holds a reference instead of its own copy. Keeps at most `capacity`
// distinct texts; others are decoded as they come.
class TextInterner {
  public:
    explicit TextInterner(qsizetype capacity = 64) : m_capacity(capacity) {}

    QString text(QByteArrayView utf8)
    {
        for (const auto& [bytes, text] : std::as_const(m_texts)) {
            if (bytes == utf8) return text;
        }
        QString text = QString::fromUtf8(utf8);
        if (m_texts.size() < m_capacity) m_texts.append({utf8.toByteArray(), text});
        return text;
    }

  private:
    qsizetype m_capacity;
    QList<std::pair<QByteArray, QString>> m_texts;
};
