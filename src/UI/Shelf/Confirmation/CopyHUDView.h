#pragma once
#include "UI/Shelf/Confirmation/CopyConfirmation.h"

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

class DirectPasteLinkButton;
class QVariantAnimation;

// The confirmation card's content: a dark rounded card with a small picture
// on the left (a miniature card dropping into a tray, or into the icon of
// the application pasted into, and a green check stamped on it) and two
// lines of text on the right, optionally followed by the direct-paste link.
// Painted, but for the link, a button of its own; one view per shown card.
class CopyHUDView : public QWidget {
    Q_OBJECT
  public:
    static const QColor& linkColor();
    static constexpr int cornerRadius = 14;
    static constexpr int pictureSize = 36;
    // The text column's width when the link carries a message.
    static constexpr int wideColumn = 300;
    static inline const QString fallbackLinkHelp =
        QStringLiteral("Open the Welcome tab, where the permission is set up.");

    struct Options {
        CopyConfirmation confirmation;
        // Show the final picture at once (reduce motion).
        bool settled = false;
        // Without a compositing manager nothing blends the card's translucent
        // fill with the desktop: it is painted opaque.
        bool compositing = false;
        int generation = 0;
        // The pasted-into application's icon (ignored for a copy).
        QIcon appIcon = {};
        std::function<void()> onOpenDirectPasteHelp = {};
        // The link's frame in this view's coordinates, reported after each layout.
        std::function<void(std::optional<QRect>)> onLinkFrameChange = {};
    };

    explicit CopyHUDView(Options options, QWidget* parent = nullptr);

    const CopyConfirmation& confirmation() const { return m_options.confirmation; }
    int generation() const { return m_options.generation; }
    QSize sizeHint() const override;
    std::optional<QRect> linkFrame() const;

    // Starts the picture's animations; the card calls it when first shown.
    void land();
    // 0 before, 1 after; for tests and painting.
    double landedProgress() const { return m_landed; }
    double stampedProgress() const { return m_stamped; }
    bool isLinkHovered() const;
    void setLinkHovered(bool hovered);
    // The link's button, or null when the card has no link.
    DirectPasteLinkButton* linkButton() const { return m_linkButton; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Layout;
    Layout layout() const;
    void paintPicture(QPainter& painter, const QRect& frame) const;
    void paintWords(QPainter& painter, const Layout& layout) const;
    void animate(double& value, int delayMs, int durationMs);

    Options m_options;
    std::optional<CopyConfirmation::DirectPasteLink> m_link;
    double m_landed = 0;
    double m_stamped = 0;
    bool m_hasLandedStarted = false;
    DirectPasteLinkButton* m_linkButton = nullptr;
};
