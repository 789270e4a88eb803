/*
 * Handles the shelf's pinboard interactions: drops of items onto a pinboard or onto the
 * new-pinboard target, the name-and-colour editor for creating and renaming, and the confirmation
 * alerts for deleting a pinboard and clearing the history. Drop callbacks and the deferred editor
 * capture m_generation and do nothing once reset() has bumped it. The editor model holds the mode
 * and the draft name and colour, and commitEditor applies them to the store. When the store's
 * pinboards change, an editor whose pinboard is gone is closed.
 */
#include "UI/Shelf/Pinboards/PanelPinboards.h"

#include "Core/Store/HistoryStore.h"
#include "UI/Common/AlertTitleRoom.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"
#include "UI/Shelf/Pinboards/PinboardEditorModel.h"
#include "UI/Shelf/Pinboards/PinboardEditorView.h"
#include "UI/Shelf/Style/ShelfPalette.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

const QString PanelPinboards::newPinboardName = QStringLiteral("New Pinboard");
const QString PanelPinboards::clearHistoryTitle = QStringLiteral("Clear Clipboard History?");
const QString PanelPinboards::clearHistoryMessage =
    QStringLiteral("This permanently removes every item in the Clipboard tab. Items saved on pinboards are kept.");
const QString PanelPinboards::deletePinboardMessage =
    QStringLiteral("The pinboard and the copies saved on it will be deleted. Your clipboard history is not affected.");

namespace {

PinboardColor colorOf(const Pinboard& pinboard)
{
    // A colour name that PinboardColors does not recognise shows as blue.
    return PinboardColors::fromRawValue(pinboard.colorName).value_or(PinboardColor::blue);
}

} // namespace

PanelPinboards::PanelPinboards(HistoryStore& store, PanelController& controller, QWidget* shelfView, QObject* parent)
    : QObject(parent), m_store(store), m_controller(controller), m_shelfView(shelfView),
      m_editorModel(new PinboardEditorModel(this)), m_editor(new PinboardEditorPresenter(this))
{
    connect(&store, &HistoryStore::pinboardsChanged, this, [this] {
        // The store's list is already the new one.
        closeEditorOfDeletedPinboard();
    });
}

PanelPinboards::~PanelPinboards()
{
    // The alerts are parented to the shelf window, not to this object, so any still alive are
    // deleted here. A QPointer is already null once its alert has closed and deleted itself.
    if (m_deleteAlert) delete m_deleteAlert.data();
    if (m_clearAlert) delete m_clearAlert.data();
}

QWidget* PanelPinboards::shelfWindow() const
{
    // Null without a shelf view; otherwise the top-level window, which parents the alerts.
    return m_shelfView ? m_shelfView->window() : nullptr;
}

void PanelPinboards::setDropTarget(const std::optional<DropTarget>& target)
{
    // An unchanged target announces nothing, so repeated hover events cause no redraw.
    if (target == m_dropTarget) return;
    m_dropTarget = target;
    emit dropTargetChanged();
}

void PanelPinboards::setDropTargetHovered(const DropTarget& target, bool hovered)
{
    // Un-hovering clears the target only when it is the current one: entering B before leaving A
    // keeps B highlighted.
    if (hovered)
        setDropTarget(target);
    else if (m_dropTarget == target)
        setDropTarget(std::nullopt);
}

bool PanelPinboards::handleDrop(const QMimeData* data, const QUuid& pinboardID)
{
    // The highlight is cleared on every drop; while the shelf hides the drop is refused and false
    // is returned.
    setDropTarget(std::nullopt);
    if (m_controller.isHiding()) return false;
    const int generation = m_generation;
    return PinboardDrop::resolveItemID(data, this, [this, generation, pinboardID](const QUuid& itemID) {
        // A callback that arrives after reset() adds nothing.
        if (generation != m_generation) return;
        m_store.addItems({itemID}, pinboardID);
    });
}

bool PanelPinboards::handleNewPinboardDrop(const QMimeData* data)
{
    // The colour is taken before the item resolves, from the pinboards as they are at drop time.
    const PinboardColor color = suggestedColor();
    setDropTarget(std::nullopt);
    if (m_controller.isHiding()) return false;
    const int generation = m_generation;
    return PinboardDrop::resolveItemID(data, this, [this, generation, color](const QUuid& itemID) {
        if (generation != m_generation) return;
        const QList<ClipboardItem>& items = m_store.items();
        // If the item has left the store since the drag began, no pinboard is made.
        if (std::none_of(items.cbegin(), items.cend(), [&](const ClipboardItem& item) { return item.id == itemID; }))
            return;
        const Pinboard pinboard = m_store.createPinboard(newPinboardName, PinboardColors::rawValue(color));
        m_store.addItems({itemID}, pinboard.id);
        m_store.setSelectedTab(PanelTab::pinboard(pinboard.id));
        m_controller.setPreviewShown(false);
        // Name-new mode points at the pinboard that already exists, so a later confirm renames it
        // instead of creating another.
        m_editorModel->setMode(PinboardEditorModel::Mode::forNameNew(pinboard.id));
        m_editorModel->setName(pinboard.name);
        m_editorModel->setColor(color);
        // The new tab is laid out by then, so the editor hangs below it.
        QTimer::singleShot(0, this, [this, generation, id = pinboard.id] {
            if (generation == m_generation) presentEditor(PinboardEditorAnchor::pinboard(id));
        });
    });
}

PinboardColor PanelPinboards::suggestedColor() const
{
    // Returns the first colour in allCases order that no pinboard uses; with the first two taken,
    // the third is suggested, and with every colour in use the answer is blue.
    for (PinboardColor color : PinboardColors::allCases) {
        const QString raw = PinboardColors::rawValue(color);
        const QList<Pinboard>& pinboards = m_store.pinboards();
        if (std::none_of(pinboards.cbegin(), pinboards.cend(),
                         [&](const Pinboard& pinboard) { return pinboard.colorName == raw; }))
            return color;
    }
    return PinboardColor::blue;
}

void PanelPinboards::beginCreatingPinboard()
{
    // Create mode starts with an empty name and hangs the editor from the new-pinboard button.
    m_editorModel->setMode(PinboardEditorModel::Mode::forCreate());
    m_editorModel->setName(QString());
    m_editorModel->setColor(suggestedColor());
    presentEditor(PinboardEditorAnchor::newPinboardButton());
}

void PanelPinboards::beginRenaming(const Pinboard& pinboard)
{
    m_editorModel->setMode(PinboardEditorModel::Mode::forRename(pinboard.id));
    m_editorModel->setName(pinboard.name);
    m_editorModel->setColor(colorOf(pinboard));
    presentEditor(PinboardEditorAnchor::pinboard(pinboard.id));
}

void PanelPinboards::presentEditor(const PinboardEditorAnchor& anchor)
{
    // Cancel only dismisses; confirm commits, then makes the same dismiss call.
    auto* view = new PinboardEditorView(
        *m_editorModel, [this] { m_editor->dismiss(true); },
        [this] {
            // A confirm that arrives after the panel went changes nothing.
            if (!m_editor->panel()) return;
            commitEditor(*m_editorModel, m_store);
            m_editor->dismiss(true);
        });
    m_editor->present(anchor, view);
}

void PanelPinboards::commitEditor(const PinboardEditorModel& model, HistoryStore& store)
{
    // Whitespace-only names change nothing, yet the confirm handler still dismisses the editor.
    const QString name = model.name().trimmed();
    if (name.isEmpty()) return;
    const QString color = PinboardColors::rawValue(model.color());
    const PinboardEditorModel::Mode& mode = model.mode();
    // Only create mode makes a pinboard and selects its tab; rename and name-new both rename the
    // pinboard named in the mode.
    if (mode.kind == PinboardEditorModel::Mode::create) {
        const Pinboard pinboard = store.createPinboard(name, color);
        store.setSelectedTab(PanelTab::pinboard(pinboard.id));
    } else {
        store.renamePinboard(mode.pinboardID, name, color);
    }
}

void PanelPinboards::closeEditorOfDeletedPinboard()
{
    const PinboardEditorModel::Mode& mode = m_editorModel->mode();
    // Create mode has no existing pinboard that could disappear.
    if (!m_editor->panel() || mode.kind == PinboardEditorModel::Mode::create) return;
    const QList<Pinboard>& pinboards = m_store.pinboards();
    if (std::none_of(pinboards.cbegin(), pinboards.cend(),
                     [&](const Pinboard& pinboard) { return pinboard.id == mode.pinboardID; }))
        m_editor->dismiss(true);
}

QMessageBox* PanelPinboards::makeAlert(const QString& title, const QString& message, const QString& destructive,
                                       std::function<void()> onDestructive, std::function<void()> onCancel)
{
    auto* alert = new QMessageBox(shelfWindow());
    // Window-modal and shown with open(), so the call returns at once and the answer arrives
    // through buttonClicked.
    alert->setWindowModality(Qt::WindowModal);
    ShelfPalette::adopt(alert);
    // Deleting on close is what nulls the QPointer members.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setInformativeText(message);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* act = alert->addButton(destructive, QMessageBox::DestructiveRole);
    // The destructive answer reads in red, apart from Cancel.
    QPalette red = act->palette();
    red.setColor(QPalette::ButtonText, PinboardColors::color(PinboardColor::red));
    act->setPalette(red);
    // Cancel is both the default and the escape button, so Return or Escape never runs the
    // destructive action.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this,
            [act, onDestructive = std::move(onDestructive), onCancel = std::move(onCancel)](QAbstractButton* button) {
                // Any button other than the destructive one, including Escape through the escape
                // button, runs onCancel.
                if (button == act)
                    onDestructive();
                else
                    onCancel();
            });
    AlertTitleRoom::make(*alert);
    alert->open();
    return alert;
}

void PanelPinboards::requestDeletion(const Pinboard& pinboard)
{
    // Stored before the alert is made, because the title reads the name from it.
    m_pendingDeletion = pinboard;
    // Only one delete alert stays open; the older one is closed before the new one replaces it.
    if (m_deleteAlert) m_deleteAlert->close();
    m_deleteAlert = makeAlert(
        deletePinboardTitle(), deletePinboardMessage, QStringLiteral("Delete"), [this] { confirmPinboardDeletion(); },
        [this] { m_pendingDeletion.reset(); });
}

QString PanelPinboards::deletePinboardTitle() const
{
    if (!m_pendingDeletion) return QStringLiteral("Delete Pinboard?");
    // Quotes the name in curly quotes: a pinboard named Work gives "Delete “Work”?".
    return QStringLiteral("Delete \u201C") + m_pendingDeletion->name + QStringLiteral("\u201D?");
}

void PanelPinboards::confirmPinboardDeletion()
{
    if (!m_pendingDeletion) return;
    const QUuid id = m_pendingDeletion->id;
    // Leaves a tab that would otherwise point at the deleted pinboard.
    if (m_store.selectedTab() == PanelTab::pinboard(id)) m_store.setSelectedTab(PanelTab::clipboard());
    m_store.deletePinboard(id);
    m_pendingDeletion.reset();
    // The preview may show an item of the deleted pinboard, so it is closed.
    m_controller.setPreviewShown(false);
}

void PanelPinboards::requestClearHistory()
{
    if (m_clearAlert) m_clearAlert->close();
    m_clearAlert = makeAlert(
        clearHistoryTitle, clearHistoryMessage, QStringLiteral("Clear History"), [this] { m_store.clearHistory(); },
        [] {});
}

void PanelPinboards::reset()
{
    // Bumping the generation voids pending drop callbacks and any deferred editor presentation.
    ++m_generation;
    m_editor->dismiss(false);
    setDropTarget(std::nullopt);
    m_pendingDeletion.reset();
    // Closed without their actions.
    for (QMessageBox* alert : {m_deleteAlert.data(), m_clearAlert.data()}) {
        if (!alert) continue;
        alert->disconnect(this);
        alert->close();
    }
}
