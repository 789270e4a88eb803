#pragma once
#include <QButtonGroup>
#include <QWidget>

// A row of mutually exclusive segments of equal width on one rounded track;
// the selected segment is a raised plate. Each segment is a checkable button
// named by its text, so screen readers and tests find it.
class SegmentedControl : public QWidget {
    Q_OBJECT
  public:
    SegmentedControl(const QStringList& segments, const QString& accessibleName, QWidget* parent = nullptr);

    int currentIndex() const { return m_group.checkedId(); }
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const { return m_group.button(index); }

    QSize sizeHint() const override;

  signals:
    // Only for the user's choices.
    void activated(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QButtonGroup m_group;
};
