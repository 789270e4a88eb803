#include "UI/Shelf/Preview/PreviewTextView.h"

#include "UI/Common/Fonts.h"
#include "UI/Shelf/Style/ShelfScrollBar.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

namespace {

constexpr double lineSpacing = 2;
constexpr int verticalPadding = 18;
constexpr int horizontalPadding = 22;

// Characters QTextCursor would turn into block or frame breaks: shown as
// spaces, so that every character of the text stays one character of the
// document (a "\r\n" ends in a space no one sees).
QString displayed(QStringView text)
{
    QString shown = text.toString();
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) c = u' ';
    }
    return shown;
}

// A cut inside a line that splits neither a surrogate pair nor a character
// from its combining marks.
qsizetype safeCut(const QString& text, qsizetype cut, qsizetype from)
{
    if (cut > from + 1 && text.at(cut - 1).isHighSurrogate()) --cut;
    while (cut > from + 1 && cut < text.size() && (text.at(cut).isMark() || text.at(cut).isLowSurrogate()))
        --cut;
    return cut;
}

} // namespace

PreviewTextView::PreviewTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("previewText"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setFont(Fonts::system(13, QFont::Normal, this));
    ShelfScrollBar::install(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The padding scrolls with the text above and below; at the sides the
    // document margin and the viewport's make it up.
    document()->setDocumentMargin(verticalPadding);
    setViewportMargins(horizontalPadding - verticalPadding, 0, horizontalPadding - verticalPadding, 0);
    m_feeder.setInterval(0);
    connect(&m_feeder, &QTimer::timeout, this, &PreviewTextView::feedForAWhile);
}

void PreviewTextView::setText(const QString& text, const QColor& color)
{
    m_feeder.stop();
    m_text = text;
    m_fed = 0;
    m_lineLength = 0;
    m_addedBreaks.clear();
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    document()->clear();
    QTextBlockFormat spacing;
    spacing.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor(document()).setBlockFormat(spacing);
    feed(firstPieceCharacters);
    if (isComplete())
        emit completed();
    else
        m_feeder.start();
}

void PreviewTextView::finishFeeding()
{
    if (isComplete()) return;
    m_feeder.stop();
    feed(m_text.size() - m_fed);
    emit completed();
}

void PreviewTextView::feedForAWhile()
{
    QElapsedTimer clock;
    clock.start();
    while (!isComplete() && clock.elapsed() < feedBudgetMs)
        feed(pieceCharacters);
    if (isComplete()) {
        m_feeder.stop();
        emit completed();
    }
}

void PreviewTextView::feed(qsizetype characters)
{
    // Inserting moves neither the view nor a selection the user has made.
    const int scroll = verticalScrollBar()->value();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    const qsizetype end = safeCut(m_text, std::min(m_text.size(), m_fed + characters), m_fed);
    qsizetype pos = m_fed;
    qsizetype batchStart = pos;
    while (pos < end) {
        // Only this piece is searched: a text of one long line is read once.
        const qsizetype newline = QStringView(m_text).mid(pos, end - pos).indexOf(u'\n');
        const qsizetype lineEnd = newline < 0 ? end : pos + newline;
        while (m_lineLength + (lineEnd - pos) > maxBlockCharacters) {
            const qsizetype cut = safeCut(m_text, pos + (maxBlockCharacters - m_lineLength), pos);
            cursor.insertText(displayed(QStringView(m_text).mid(batchStart, cut - batchStart)));
            m_addedBreaks.append(cursor.position());
            cursor.insertBlock();
            pos = batchStart = cut;
            m_lineLength = 0;
        }
        if (lineEnd < end) {
            pos = lineEnd + 1;
            m_lineLength = 0;
        } else {
            m_lineLength += lineEnd - pos;
            pos = lineEnd;
        }
    }
    if (end > batchStart) cursor.insertText(displayed(QStringView(m_text).mid(batchStart, end - batchStart)));
    cursor.endEditBlock();
    m_fed = end;
    verticalScrollBar()->setValue(scroll);
}

qsizetype PreviewTextView::textOffset(int documentPosition) const
{
    const auto before = std::lower_bound(m_addedBreaks.cbegin(), m_addedBreaks.cend(), documentPosition);
    return std::clamp<qsizetype>(documentPosition - (before - m_addedBreaks.cbegin()), 0, m_fed);
}

QString PreviewTextView::textBetween(int from, int to) const
{
    const qsizetype start = textOffset(std::min(from, to));
    return m_text.mid(start, textOffset(std::max(from, to)) - start);
}

QString PreviewTextView::selectedText() const
{
    const QTextCursor selection = textCursor();
    return textBetween(selection.selectionStart(), selection.selectionEnd());
}

QMimeData* PreviewTextView::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(selectedText());
    return data;
}
