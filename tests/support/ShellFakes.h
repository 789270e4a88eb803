#pragma once
#include "App/AlertPresenter.h"

#include <QList>
#include <QStringList>

// Records the alerts instead of showing them; each "returns" at once.
class RecordingAlertPresenter final : public AlertPresenter {
  public:
    void runModal(const Alert& alert) override { alerts << alert; }
    QList<Alert> alerts;
};
