#pragma once
#include "Core/Models/PinboardColor.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <functional>

class PinboardEditorModel;
class QLabel;
class QLineEdit;
class QPushButton;
class PinboardColorDot;

// The small form that names a pinboard and picks its colour: the title of
// the mode, the name field, the eight colour dots and Cancel / confirm.
// Return confirms (only a name that is not blank), Escape cancels. It never
// changes the name itself; the caller trims.
class PinboardEditorView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int padding = 16;
    static constexpr int spacing = 12;
    static constexpr double cornerRadius = 12;
    static constexpr int fieldWidth = 220;

    // The model must outlive the view.
    PinboardEditorView(PinboardEditorModel& model, std::function<void()> onCancel, std::function<void()> onConfirm,
                       QWidget* parent = nullptr);

    // Calls onConfirm when the trimmed name is not empty.
    void confirmIfValid();

    QLabel* titleLabel() const { return m_title; }
    QLineEdit* nameField() const { return m_field; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }
    PinboardColorDot* colorDot(PinboardColor color) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void updateConfirm(const QString& name);

    PinboardEditorModel& m_model;
    std::function<void()> m_onCancel;
    std::function<void()> m_onConfirm;
    QLabel* m_title = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    std::array<PinboardColorDot*, PinboardColors::allCases.size()> m_dots{};
};

// One colour of the editor: an 18-point dot, ringed while it is the colour picked.
class PinboardColorDot : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int dotSize = 18;
    static constexpr int ringOutset = 3;
    static constexpr int ringWidth = 2;
    // How far the ring's line reaches beyond the dot.
    static constexpr int outset = ringOutset + ringWidth / 2;

    PinboardColorDot(PinboardColor color, QWidget* parent = nullptr);
    PinboardColor color() const { return m_color; }
    void setRinged(bool ringed);
    bool isRinged() const { return m_ringed; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PinboardColor m_color;
    bool m_ringed = false;
};
