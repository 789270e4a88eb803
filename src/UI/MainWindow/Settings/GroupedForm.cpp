/*
 * Builds the grouped-form look used by the settings pages. GroupedForm is a scroll area holding a
 * column of FormSections. Each section has an optional header, a FormBox that holds the rows, and
 * a footer label that stays hidden until setFooter gives it text. Every row-adding call ends in
 * addRow(QLayout*), which wraps the content in a padded row widget and records it in m_rowWidgets;
 * FormBox reads that list as a friend to draw a hairline at the top edge of each visible row after
 * the first.
 */
#include "UI/MainWindow/Settings/GroupedForm.h"

#include "UI/MainWindow/Brand/MainStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int rowHorizontalPadding = 10;
constexpr int rowVerticalPadding = 7;
constexpr qreal boxRadius = 7;
} // namespace

// The rounded box behind a section's rows, with a hairline between rows.
class FormBox : public QWidget {
  public:
    explicit FormBox(FormSection* section) : QWidget(section), m_section(section) {}

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        // The half-pixel inset puts the 1 px border on pixel centres, so it is not clipped at the
        // widget's edge.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(bounds, boxRadius, boxRadius);
        QColor fill = pal.color(QPalette::Base);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(MainStyle::primary(pal, 0.1), 1));
        painter.drawPath(shape);
        // Turned off so the horizontal hairlines land on whole pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(MainStyle::primary(pal, 0.08), 1));
        const QList<QWidget*>& rows = m_section->m_rowWidgets;
        // Starts at the second row: the box border already bounds the first.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            // A hidden row draws no line.
            if (!rows[i]->isVisible()) continue;
            const int y = rows[i]->geometry().top();
            painter.drawLine(rowHorizontalPadding, y, width() - rowHorizontalPadding, y);
        }
    }

  private:
    FormSection* m_section;
};

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, this);
        title->setFont(MainStyle::font(13, QFont::DemiBold));
        // The header is indented by half the row padding, 5 px.
        title->setContentsMargins(rowHorizontalPadding / 2, 0, 0, 0);
        layout->addWidget(title);
    }
    m_box = new FormBox(this);
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    layout->addWidget(m_box);
    m_footer = new QLabel(this);
    m_footer->setFont(MainStyle::caption());
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(rowHorizontalPadding, 0, rowHorizontalPadding, 0);
    QPalette pal = m_footer->palette();
    // The footer's secondary colour is derived from the section's palette.
    pal.setColor(QPalette::WindowText, MainStyle::secondary(palette()));
    m_footer->setPalette(pal);
    m_footer->hide();
    layout->addWidget(m_footer);
}

QWidget* FormSection::addRow(QWidget* content)
{
    auto* layout = new QHBoxLayout;
    layout->addWidget(content);
    return addRow(layout);
}

QWidget* FormSection::addRow(QLayout* content)
{
    auto* row = new QWidget(m_box);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(rowHorizontalPadding, rowVerticalPadding, rowHorizontalPadding, rowVerticalPadding);
    // Zeroed so only the row widget's own padding spaces the content.
    content->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(content);
    m_rows->addWidget(row);
    m_rowWidgets << row;
    return row;
}

QWidget* FormSection::addLabeledRow(const QString& label, QWidget* control)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(8);
    auto* text = new QLabel(label);
    text->setFont(MainStyle::body());
    text->setBuddy(control);
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    // A control with no accessible name is named by its row's label.
    if (control->accessibleName().isEmpty()) control->setAccessibleName(label);
    return addRow(layout);
}

void FormSection::setFooter(const QString& text)
{
    m_footer->setText(text);
    // Empty text hides the footer and the space it would take.
    m_footer->setVisible(!text.isEmpty());
}

GroupedForm::GroupedForm(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(20, 16, 20, 20);
    m_sections->setSpacing(18);
    // The trailing stretch keeps the sections packed at the top; addSection inserts above it.
    m_sections->addStretch(1);
    setWidget(content);
    // Transparent viewport and content let the window's background show through.
    viewport()->setAutoFillBackground(false);
}

FormSection* GroupedForm::addSection(const QString& header)
{
    auto* section = new FormSection(header, widget());
    // Inserts before the stretch: with three sections the count is 4, so the new one goes in at 3.
    m_sections->insertWidget(m_sections->count() - 1, section);
    return section;
}
