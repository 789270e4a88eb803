/*
 * Builds a shelf controller over the history store with fakes for the workspace, keystrokes,
 * trust, global mouse, code identity and announcer, plus a screen layout and status-item frame the
 * test can change. make seeds the items, opens the store, then builds the PasteService and then
 * the PanelController, which holds a pointer to that service. The controller is declared after
 * pasteService, so it is destroyed first. Helpers drive the slide animation to its end and read
 * back what the paste service put on the fake pasteboard.
 */
#pragma once
// A shelf over a real store and a real paste service, with the screens, the
// frontmost application, the clipboard, the keystrokes, outside clicks and
// time in the test's hands.
#include "Core/Paste/PasteService.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeAnnouncer.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeGlobalMouseMonitor.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/PasteboardType.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Panel/PanelRootView.h"
#include "core/HistoryStoreFixture.h"

#include <QCoreApplication>
#include <QPropertyAnimation>

class ShelfFixture : public HistoryStoreFixture {
  protected:
    // One 1920 by 1080 screen; the visible frame starts 24 below the top and ends at 1040, 40
    // above the bottom edge.
    static inline const QRect screenFrame{0, 0, 1920, 1080};
    static inline const QRect visibleFrame{0, 24, 1920, 1016};

    FakeWorkspace workspace;
    WorkspaceNotificationCenter workspaceNotifications;
    MemoryPasteboard pasteboard;
    FakeKeystrokeSender keystrokes;
    FakeAccessibilityTrust trust;
    FakeCodeIdentity codeIdentity;
    FakeGlobalMouseMonitor globalMouse;
    FakeAnnouncer announcer;
    ScreenLayout layout{{{screenFrame, visibleFrame}}, QPoint(500, 500), 0};
    // Empty until a test sets it; the statusItemFrame lambda reads it on each call, so later
    // changes take effect.
    QRect statusItem;
    int directPasteHelpOpened = 0;
    std::unique_ptr<PasteService> pasteService;
    std::unique_ptr<PanelController> controller;

    static RunningApplication editor()
    {
        return RunningApplication{4242, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 0x1200001};
    }

    // The editor is frontmost and accessibility is trusted before any make call.
    ShelfFixture()
    {
        workspace.frontmost = editor();
        trust.trusted = true;
    }

    // Items newest first; texts "one", "two", ... unless given.
    static QList<ClipboardItem> texts(const QStringList& strings)
    {
        QList<ClipboardItem> items;
        for (qsizetype i = 0; i < strings.size(); ++i) {
            ClipboardItem item;
            item.id = QUuid::createUuid();
            item.kind = ItemKind::text;
            item.plainText = strings[i];
            // createdAt falls by one second per index, so index 0 is the newest item.
            item.createdAt = t0 - double(i);
            items << item;
        }
        return items;
    }

    PanelController& make(const QList<ClipboardItem>& items = {})
    {
        seed(items);
        open();
        pasteService = std::make_unique<PasteService>(
            PasteContext{.pasteboard = pasteboard,
                         .workspace = workspace,
                         .keystrokes = keystrokes,
                         .trust = trust,
                         .codeIdentity = codeIdentity,
                         .defaults = defaults,
                         .scheduler = scheduler,
                         .imagesFolder = imagesDir(),
                         .completeItem = [this](const ClipboardItem& item) { return store->completeItem(item); },
                         .activations = workspaceNotifications});
        // The screens and statusItemFrame lambdas capture this, so they return the fixture's
        // current layout and status frame.
        controller = std::make_unique<PanelController>(
            *store, settings,
            PanelController::Platform{.workspace = workspace,
                                      .workspaceNotifications = workspaceNotifications,
                                      .clock = clock,
                                      .screens = [this] { return layout; },
                                      .pasteService = pasteService.get(),
                                      .globalMouseMonitor = &globalMouse,
                                      .statusItemFrame = [this] { return statusItem; },
                                      .openDirectPasteHelp = [this] { ++directPasteHelpOpened; },
                                      .appIcon = {},
                                      .scheduler = scheduler,
                                      .announcer = announcer});
        return *controller;
    }

    KestrovaPanel& panel() const { return *controller->panel(); }
    // Setting the animation time to its full duration jumps the slide straight to its end.
    void finishSlide() { controller->slideAnimation()->setCurrentTime(PanelController::slideDurationMs); }
    void showAndSettle()
    {
        controller->show();
        finishSlide();
        // ASSERT_TRUE here only returns from this helper; the calling test goes on.
        ASSERT_TRUE(controller->isSettled());
    }
    // The plain text the paste service put on the clipboard, if any.
    QString clipboardText() const
    {
        if (pasteboard.items().isEmpty()) return {};
        // With no string data, value_or gives an empty array and so empty text.
        return QString::fromUtf8(pasteboard.items().first().data(PasteboardType::string()).value_or(QByteArray()));
    }
    bool clipboardHasHtml() const
    {
        return !pasteboard.items().isEmpty() && pasteboard.items().first().data(PasteboardType::html()).has_value();
    }

    // The shelf over these items (newest first), shown and settled, its views
    // up to date.
    PanelRootView& showShelf(const QList<ClipboardItem>& items = {})
    {
        make(items);
        showAndSettle();
        // showAndSettle finishes the slide; settle then lets the views redraw from the store.
        settle();
        return root();
    }
    PanelRootView& root() const { return *controller->rootView(); }
    CardRail& rail() const { return *root().cardRail(); }
    // Lets the views catch up with the store (they redraw on a later turn).
    static void settle() { QCoreApplication::processEvents(); }

    // `count` text items a minute apart, newest first; "text 0" is the newest.
    static QList<ClipboardItem> textItems(int count)
    {
        QList<ClipboardItem> items;
        for (int i = 0; i < count; ++i)
            items << text(QStringLiteral("text %1").arg(i), t0 - 60 * i);
        return items;
    }
};
