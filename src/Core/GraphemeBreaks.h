#pragma once
#include <QList>
#include <QStringView>

struct UBreakIterator;

// Extended grapheme cluster boundaries ("characters") from ICU's character
// break iterator: the one source of them wherever characters are counted or
// a text is cut (capture, the search and its query, the shelf's typed keys,
// the preview, the start of a long text loaded at launch). Qt's boundary finder is not used: on
// Qt 6.4 a Devanagari spacing mark before an emoji makes it report a boundary
// between every two UTF-16 units, inside surrogate pairs too, and it counts a
// flag after an emoji ZWJ sequence as two characters.
// The iterator walks forward on demand, so finding the first few clusters of
// a long text costs only those clusters.
class GraphemeBreaks {
  public:
    GraphemeBreaks();
    ~GraphemeBreaks();
    GraphemeBreaks(const GraphemeBreaks&) = delete;
    GraphemeBreaks& operator=(const GraphemeBreaks&) = delete;

    // One per thread, for callers that set many short texts.
    static GraphemeBreaks& forThisThread();

    // The text is not copied: it must stay alive while it is examined.
    void setText(QStringView text);

    // The number of clusters of the text.
    qint64 count();
    // The last boundary at or before the position.
    qsizetype boundaryAtOrBefore(qsizetype position);
    bool isBoundary(qsizetype position) { return boundaryAtOrBefore(position) == position; }
    // Every boundary of the text in order, 0 and its length included.
    QList<qsizetype> boundaries();

    struct Prefix {
        qsizetype length;   // code units
        qsizetype clusters; // fewer than asked when the text ends first
    };
    // The first `count` clusters of the text.
    Prefix prefix(qsizetype count);

  private:
    // Without ICU's data (never expected) every code point counts as a cluster.
    qsizetype nextCodePoint(qsizetype position) const;

    UBreakIterator* m_iterator = nullptr;
    QStringView m_text;
    bool m_ready = false;
};
