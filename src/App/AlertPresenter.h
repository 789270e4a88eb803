#pragma once
#include <QString>

// Shows the shell's modal alerts. The application uses message boxes; tests
// record what would have been shown.
class AlertPresenter {
  public:
    enum class Style { warning, critical };

    struct Alert {
        Style style;
        QString messageText;
        QString informativeText;
        QString button;
        bool operator==(const Alert&) const = default;
    };

    virtual ~AlertPresenter() = default;
    // Returns once the user dismissed the alert.
    virtual void runModal(const Alert& alert) = 0;
};

// The real one: a QMessageBox, brought to the front.
class MessageBoxAlertPresenter final : public AlertPresenter {
  public:
    void runModal(const Alert& alert) override;
};
