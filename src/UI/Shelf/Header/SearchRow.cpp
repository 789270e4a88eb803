/*
 * Builds the search row and keeps it in step with the store: the user's edits go to the store's
 * search query, and refresh pulls the query and the visible-item count back into the field, the
 * summary label and the clear button. The clear button only emits clearRequested; emptying the
 * query is left to whoever listens. Refresh runs once at construction and must be called again
 * whenever the store's query or visible items change.
 */
#include "UI/Shelf/Header/SearchRow.h"

#include "Core/Store/HistoryStore.h"
#include "UI/Common/Fonts.h"
#include "UI/Common/SymbolButton.h"
#include "UI/Common/SymbolGlyph.h"
#include "UI/Shelf/Style/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

const QString SearchRow::placeholder = QStringLiteral("Search — try type:image or app:firefox");

namespace {

// Sets both roles because a QLabel paints with WindowText while text widgets use Text.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

SearchRow::SearchRow(HistoryStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("searchRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);

    row->addWidget(
        new SymbolGlyph(QStringLiteral("magnifyingglass"), 11, QFont::DemiBold, Theme::secondaryText(), this));

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(placeholder);
    m_field->setFont(Fonts::system(12));
    m_field->setAccessibleName(QStringLiteral("Search"));
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, Theme::primaryText());
    fieldPalette.setColor(QPalette::PlaceholderText, Theme::secondaryText());
    m_field->setPalette(fieldPalette);
    // QLineEdit insets its text by 2 px inside the contents; the text starts
    // at the field's edge, 8 pt after the glyph.
    m_field->setTextMargins(-2, 0, 0, 0);
    row->addWidget(m_field, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("resultSummary"));
    m_summary->setFont(Fonts::system(11));
    setTextColor(m_summary, Theme::secondaryText());
    row->addWidget(m_summary);

    m_clear =
        new SymbolButton(QStringLiteral("xmark.circle.fill"), 12, QFont::Normal, Theme::secondaryText(), 16, this);
    m_clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    row->addWidget(m_clear);

    // textEdited fires only for user edits, not for setText, so refresh putting the store's query
    // back into the field never echoes into the store again.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_store.setSearchQuery(text); });
    connect(m_clear, &QAbstractButton::clicked, this, &SearchRow::clearRequested);
    // Starts the field, summary and button from whatever query the store already holds.
    refresh();
}

void SearchRow::refresh()
{
    const QString& query = m_store.searchQuery();
    // Only a different text is put back: the caret stays where the user typed.
    if (m_field->text() != query) m_field->setText(query);
    // An empty query hides both the count and the clear button; the label's old text is left in
    // place while it is hidden.
    const bool typed = !query.isEmpty();
    if (typed) m_summary->setText(resultSummaryText(m_store.visibleItems().size()));
    m_summary->setVisible(typed);
    m_clear->setVisible(typed);
}

QString SearchRow::resultSummaryText(qsizetype count)
{
    if (count == 1) return QStringLiteral("1 result");
    // For example 0 gives "0 results" and 12 gives "12 results".
    return QString::number(count) + QStringLiteral(" results");
}
