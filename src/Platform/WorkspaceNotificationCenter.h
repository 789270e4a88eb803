#pragma once
#include "Platform/Workspace.h"

#include <QObject>

// Desktop-wide events about other applications, delivered on the main thread.
// The platform layer posts them; the shelf listens.
class WorkspaceNotificationCenter : public QObject {
    Q_OBJECT
  public:
    explicit WorkspaceNotificationCenter(QObject* parent = nullptr) : QObject(parent) {}
    static WorkspaceNotificationCenter& shared();

  signals:
    // An application became the active one (this program's own windows included).
    void didActivateApplication(const RunningApplication& application);
};
