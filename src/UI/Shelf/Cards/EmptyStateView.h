#pragma once
#include "Core/Models/PanelTab.h"

#include <QString>
#include <QWidget>

// What the shelf shows when no card is visible: a large faint symbol and a
// message saying why (no match, an empty history, an empty pinboard).
class EmptyStateView : public QWidget {
  public:
    struct Content {
        QString symbol;
        QString message;
        bool operator==(const Content&) const = default;
    };

    // By the first case that applies: a query (trimmed) that matched
    // nothing, the Clipboard tab, a pinboard tab.
    static Content contentFor(const QString& searchQuery, const PanelTab& tab);

    explicit EmptyStateView(QWidget* parent = nullptr);

    void setContent(const Content& content);
    const Content& content() const { return m_content; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Content m_content;
};
