#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

// Where the pinboard editor hangs: under a pinboard's tab, or under the
// add-pinboard button.
struct PinboardEditorAnchor {
    std::optional<QUuid> pinboardID; // none: the add button

    static PinboardEditorAnchor newPinboardButton() { return {}; }
    static PinboardEditorAnchor pinboard(const QUuid& id) { return {id}; }
    bool operator==(const PinboardEditorAnchor&) const = default;
};

// The editor's own window: frameless, a child of the shelf (its transient
// parent), able to take the keyboard. Reports when it stops being active.
class PinboardEditorPanel : public QWidget {
    Q_OBJECT
  public:
    static const QString title;
    PinboardEditorPanel(QWidget* parent, bool compositing);

  signals:
    void resignedKey();

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool m_compositing;
    bool m_wasActive = false;
};

// Shows the pinboard editor in a small panel of its own, just below the
// control it belongs to, inside the shelf's frame; hides it again. One panel
// at a time, made afresh for every presentation. Main thread only.
class PinboardEditorPresenter : public QObject {
    Q_OBJECT
  public:
    static constexpr int sideInset = 8;
    static constexpr int verticalInset = 4;
    static constexpr int gap = 6;

    // Where an anchor is on screen: its rectangle in global coordinates and
    // the window it lies in; none while it is not on screen.
    struct AnchorPlace {
        QRect rect;
        QWidget* window = nullptr;
    };
    using AnchorLocator = std::function<std::optional<AnchorPlace>(const PinboardEditorAnchor&)>;

    explicit PinboardEditorPresenter(QObject* parent = nullptr);
    ~PinboardEditorPresenter() override;

    void setAnchorLocator(AnchorLocator locator) { m_locate = std::move(locator); }
    // Translucent corners with a compositing manager, a mask without one.
    void setCompositing(bool compositing) { m_compositing = compositing; }

    // Shows the content under the anchor, else under the add button (a tab
    // scrolled away or gone); false, and the content deleted, when neither is
    // on screen. Takes the content.
    bool present(const PinboardEditorAnchor& anchor, QWidget* content);
    // Hides the editor; with restoreKey the shelf gets the keyboard back.
    void dismiss(bool restoreKey);

    // The editor's panel while it is shown.
    PinboardEditorPanel* panel() const { return m_panel; }

    // The panel's top-left corner for content of `size` under `anchor`,
    // kept 8 points inside the parent's sides and 4 above its bottom.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& parentFrame);

  private:
    AnchorLocator m_locate;
    bool m_compositing = false;
    QPointer<PinboardEditorPanel> m_panel;
    QPointer<QWidget> m_parentWindow;
};
