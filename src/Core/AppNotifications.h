#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QObject>

// The program's in-process notifications, one signal each, delivered on the
// main thread.
class AppNotifications : public QObject {
    Q_OBJECT
  public:
    static AppNotifications& shared();

  signals:
    // A card's Copy command put the item on the clipboard.
    void kestrovaDidCopyItem(const ClipboardItem& item);
    // The shelf started hiding; its views drop their transient state.
    void kestrovaPanelWillHide();
    // The shelf's key handler asks the search field to take the focus.
    void kestrovaFocusSearch();

  private:
    AppNotifications() = default;
};
