#pragma once
#include "Core/Models/Pinboard.h"
#include "Core/Models/PinboardColor.h"
#include "UI/Shelf/Pinboards/PinboardEditorPresenter.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

class HistoryStore;
class PanelController;
class PinboardEditorModel;
class QMimeData;

// The shelf's pinboard logic: the drop targets' hover state, drops of cards
// on a pinboard tab or on the add button, the pinboard editor (filled,
// presented and confirmed here) and the two alerts, clearing the history and
// deleting a pinboard. Every change goes through the store, which writes it
// to the database at once. Main thread only.
class PanelPinboards : public QObject {
    Q_OBJECT
  public:
    // A drop target: a pinboard's tab, or the add button.
    struct DropTarget {
        std::optional<QUuid> pinboardID; // none: the add button
        static DropTarget newPinboard() { return {}; }
        static DropTarget pinboard(const QUuid& id) { return {id}; }
        bool operator==(const DropTarget&) const = default;
    };

    static const QString newPinboardName;
    static const QString clearHistoryTitle;
    static const QString clearHistoryMessage;
    static const QString deletePinboardMessage;

    // Store and controller must outlive it; alerts are modal to `shelfView`'s window.
    PanelPinboards(HistoryStore& store, PanelController& controller, QWidget* shelfView, QObject* parent = nullptr);
    ~PanelPinboards() override;

    const std::optional<DropTarget>& dropTarget() const { return m_dropTarget; }
    // A drag entered (true) or left (false) a target. Leaving clears the
    // highlight only while it is still this target's: a drag moving from one
    // tab straight onto the next keeps the second one lit.
    void setDropTargetHovered(const DropTarget& target, bool hovered);

    // A drop on a pinboard's tab: true when it carries a card's item id,
    // which is then copied onto the pinboard on a later turn.
    bool handleDrop(const QMimeData* data, const QUuid& pinboardID);
    // A drop on the add button: a pinboard named "New Pinboard" in the
    // suggested colour with a copy of the card, selected, and the editor
    // under its tab to name it. An item gone meanwhile makes nothing.
    bool handleNewPinboardDrop(const QMimeData* data);
    // The first colour no pinboard uses; blue when all are taken.
    PinboardColor suggestedColor() const;

    void beginCreatingPinboard();
    void beginRenaming(const Pinboard& pinboard);
    void presentEditor(const PinboardEditorAnchor& anchor);
    // Applies a confirmed editor: creates (and selects) or renames and recolours.
    static void commitEditor(const PinboardEditorModel& model, HistoryStore& store);

    // The tab menu's "Delete Pinboard…": remembers the pinboard and asks.
    void requestDeletion(const Pinboard& pinboard);
    const std::optional<Pinboard>& pinboardPendingDeletion() const { return m_pendingDeletion; }
    QString deletePinboardTitle() const;
    void confirmPinboardDeletion();
    // The overflow menu's "Clear History…": asks first.
    void requestClearHistory();

    // The shelf starts hiding: the editor closes without taking the keyboard
    // back, the highlight, the pending deletion and both alerts go, and drops
    // still on their way are forgotten.
    void reset();

    PinboardEditorModel& editorModel() const { return *m_editorModel; }
    PinboardEditorPresenter& editor() const { return *m_editor; }
    QMessageBox* deletePinboardAlert() const { return m_deleteAlert; }
    QMessageBox* clearHistoryAlert() const { return m_clearAlert; }

  signals:
    void dropTargetChanged();

  private:
    void setDropTarget(const std::optional<DropTarget>& target);
    QMessageBox* makeAlert(const QString& title, const QString& message, const QString& destructive,
                           std::function<void()> onDestructive, std::function<void()> onCancel);
    void closeEditorOfDeletedPinboard();
    QWidget* shelfWindow() const;

    HistoryStore& m_store;
    PanelController& m_controller;
    QPointer<QWidget> m_shelfView;
    std::optional<DropTarget> m_dropTarget;
    PinboardEditorModel* m_editorModel = nullptr;
    PinboardEditorPresenter* m_editor = nullptr;
    std::optional<Pinboard> m_pendingDeletion;
    QPointer<QMessageBox> m_deleteAlert;
    QPointer<QMessageBox> m_clearAlert;
    // Bumped when the shelf hides: drops resolved after that do nothing.
    int m_generation = 0;
};
