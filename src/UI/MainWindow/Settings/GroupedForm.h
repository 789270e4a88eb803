#pragma once
#include <QList>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

// One section of a grouped form: an optional header, a rounded box of rows
// separated by hairlines, and an optional footer in the caption font and the
// secondary colour.
class FormSection : public QWidget {
    Q_OBJECT
  public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    // A row holding one widget (or layout) across the whole width.
    QWidget* addRow(QWidget* content);
    QWidget* addRow(QLayout* content);
    // The label at the leading edge, the control at the trailing edge.
    QWidget* addLabeledRow(const QString& label, QWidget* control);
    QLabel* footer() const { return m_footer; }
    void setFooter(const QString& text);

  private:
    QWidget* m_box;
    QVBoxLayout* m_rows;
    QLabel* m_footer;
    QList<QWidget*> m_rowWidgets;
    friend class FormBox;
};

// A vertically scrolling stack of form sections, the design's grouped form.
class GroupedForm : public QScrollArea {
    Q_OBJECT
  public:
    explicit GroupedForm(QWidget* parent = nullptr);
    FormSection* addSection(const QString& header = QString());

  private:
    QVBoxLayout* m_sections;
};
