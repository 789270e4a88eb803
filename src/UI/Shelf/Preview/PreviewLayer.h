#pragma once
#include "UI/Shelf/Preview/PreviewOverlay.h"

#include <QPointer>
#include <QWidget>

class PanelController;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class ScaleEffect;
class SymbolButton;

// The shelf's preview layer: a dimming backdrop over the whole shelf that
// takes every click (a click on it closes the preview), the preview of the
// selected item padded into the shelf, and a close button at the top
// trailing corner. It fades in and out in 0.16 s while the preview grows
// from 98 % of its size; each opening starts the preview afresh.
class PreviewLayer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int transitionMs = 160;
    static constexpr double entranceScale = 0.98;
    static constexpr QMargins overlayPadding{28, 20, 28, 24};

    // The controller must outlive the layer.
    PreviewLayer(PanelController& controller, PreviewOverlay::Services services, QWidget* parent = nullptr);

    // Shows the item, fading in when the layer is away; while it is shown,
    // the preview moves on to the item.
    void present(const ClipboardItem& item);
    // Fades out, then hides.
    void dismiss();
    // Shown or fading in (not fading out).
    bool isPresented() const { return m_presented; }

    // The preview of the current opening; none while the layer is away.
    PreviewOverlay* overlay() const { return m_overlay; }
    SymbolButton* closeButton() const { return m_close; }
    QVariantAnimation* transition() const { return m_transition; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void animate(double to);
    void setProgress(double progress);
    void finished();
    void layOut();

    PanelController& m_controller;
    PreviewOverlay::Services m_services;
    QPointer<PreviewOverlay> m_overlay;
    SymbolButton* m_close = nullptr;
    QVariantAnimation* m_transition = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    bool m_presented = false;
    bool m_backdropPressed = false;
};
