#pragma once
#include <QLabel>

// A section heading: the text in capitals, small, semibold, slightly spaced,
// in the secondary colour.
class MainSectionTitle : public QLabel {
    Q_OBJECT
  public:
    explicit MainSectionTitle(const QString& text, QWidget* parent = nullptr);
};
