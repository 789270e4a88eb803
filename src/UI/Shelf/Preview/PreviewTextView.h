#pragma once
#include <QColor>
#include <QList>
#include <QPlainTextEdit>
#include <QTimer>

// The preview's whole text: read-only, selectable, scrolling. A long text
// goes into the document in pieces, a few milliseconds of each turn of the
// event loop, so opening the preview of megabytes costs the shelf one frame;
// only the blocks in sight are ever laid out. A line longer than
// maxBlockCharacters is laid out as several blocks (a wrapped line breaks
// early there), and what is copied out of the view is always the text itself.
class PreviewTextView : public QPlainTextEdit {
    Q_OBJECT
  public:
    // Shown before the first frame.
    static constexpr qsizetype firstPieceCharacters = 16 * 1024;
    // Appended at a time, while the turn's budget lasts.
    static constexpr qsizetype pieceCharacters = 16 * 1024;
    static constexpr int feedBudgetMs = 6;
    // Qt lays out a block whole: longer lines are cut into blocks of this size.
    static constexpr qsizetype maxBlockCharacters = 4096;

    explicit PreviewTextView(QWidget* parent = nullptr);

    void setText(const QString& text, const QColor& color);
    const QString& text() const { return m_text; }
    // Every piece is in the document.
    bool isComplete() const { return m_fed == m_text.size(); }
    // Appends the rest at once (tests, benchmarks).
    void finishFeeding();
    // The text between two positions of the document.
    QString textBetween(int from, int to) const;
    // What a copy takes: the selected part of the text itself.
    QString selectedText() const;

  signals:
    void completed();

  protected:
    QMimeData* createMimeDataFromSelection() const override;

  private:
    void feed(qsizetype characters);
    void feedForAWhile();
    qsizetype textOffset(int documentPosition) const;

    QString m_text;
    qsizetype m_fed = 0;
    // Characters of the current line already in the document.
    qsizetype m_lineLength = 0;
    // Document positions of the block breaks the text does not have.
    QList<int> m_addedBreaks;
    QTimer m_feeder;
};
