// Everything a PasteService works with besides the clipboard and the images
// folder, as fakes the test can set and read.
#pragma once

#include "Core/Paste/PasteService.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/WorkspaceNotificationCenter.h"

struct FakePasteContext {
    FakeWorkspace workspace;
    FakeKeystrokeSender keystrokes;
    FakeAccessibilityTrust trust;
    FakeCodeIdentity identity;
    MemoryUserDefaults defaults;
    ManualScheduler scheduler;
    // Where the test announces that an application came forward.
    WorkspaceNotificationCenter activations;

    PasteContext context(Pasteboard& pasteboard, const QString& imagesFolder)
    {
        return PasteContext{.pasteboard = pasteboard,
                            .workspace = workspace,
                            .keystrokes = keystrokes,
                            .trust = trust,
                            .codeIdentity = identity,
                            .defaults = defaults,
                            .scheduler = scheduler,
                            .imagesFolder = imagesFolder,
                            .activations = activations};
    }
};
