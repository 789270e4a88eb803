#pragma once
#include <QString>
#include <QWidget>

class HistoryStore;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The shelf's search row: a magnifying glass, the field bound both ways to
// the store's search query and, while a query is typed, the result count and
// a clear button.
class SearchRow : public QWidget {
    Q_OBJECT
  public:
    static const QString placeholder;

    explicit SearchRow(HistoryStore& store, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* resultSummary() const { return m_summary; }
    QAbstractButton* clearButton() const { return m_clear; }

    // Takes the query, the count and the clear button's presence from the store.
    void refresh();

    // "1 result", else the count and " results" (0 results, 2 results).
    static QString resultSummaryText(qsizetype count);

  signals:
    // The clear button was clicked: the query empties, the field keeps the focus.
    void clearRequested();

  private:
    HistoryStore& m_store;
    QLineEdit* m_field = nullptr;
    QLabel* m_summary = nullptr;
    QAbstractButton* m_clear = nullptr;
};
