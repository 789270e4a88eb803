#pragma once
#include <QFont>
#include <QLabel>

// A plain text of the main window's pages: the system font at a size and
// weight, in the primary or the secondary colour.
class MainLabel : public QLabel {
    Q_OBJECT
  public:
    enum class Tone { primary, secondary };

    MainLabel(const QString& text, qreal size, QFont::Weight weight = QFont::Normal, Tone tone = Tone::primary,
              QWidget* parent = nullptr);
    // Wraps onto as many lines as it needs.
    MainLabel* wrapping();
};
