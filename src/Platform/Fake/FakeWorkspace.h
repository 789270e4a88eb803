#pragma once
#include "Platform/Workspace.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <utility>

// A workspace whose state tests set directly; it records every request.
class FakeWorkspace final : public Workspace {
  public:
    std::optional<RunningApplication> frontmost;
    // Process ids that count as terminated.
    QSet<qint64> terminatedProcesses;
    // Installed applications by id.
    QHash<QString, ApplicationInfo> installed;
    // Names that stand for another application id (as a desktop entry's
    // StartupWMClass does); any other name stands for itself.
    QHash<QString, QString> applicationIdsOfNames;
    qint64 ownProcessIdentifier = QCoreApplication::applicationPid();
    // activate() makes the application frontmost (as a window manager would).
    bool activationChangesFrontmost = true;
    bool activateSucceeds = true;
    bool openURLSucceeds = true;
    bool compositing = false;

    QList<RunningApplication> activations;
    QList<QUrl> openedURLs;
    QList<QUrl> settingsPanesRequested;
    QList<quint64> windowsKeptInPlace;
    QList<std::pair<quint64, PanelRole>> windowsMarkedAsPanels;

    std::optional<RunningApplication> frontmostApplication() override { return frontmost; }
    bool activate(const RunningApplication& application) override;
    bool isTerminated(const RunningApplication& application) override
    {
        return terminatedProcesses.contains(application.processIdentifier);
    }
    bool openURL(const QUrl& url) override;
    bool openSystemSettings(const QUrl& pane) override;
    std::optional<ApplicationInfo> applicationInfo(const QString& bundleIdentifier) override;
    bool isNamedBy(const RunningApplication& application, const QString& name) override
    {
        return Workspace::isNamedBy(application, applicationIdsOfNames.value(name, name));
    }
    qint64 currentProcessIdentifier() const override { return ownProcessIdentifier; }
    bool isCompositing() override { return compositing; }
    void keepInPlace(quint64 window) override { windowsKeptInPlace.append(window); }
    void markAsPanel(quint64 window, PanelRole role) override { windowsMarkedAsPanels.append({window, role}); }
};
