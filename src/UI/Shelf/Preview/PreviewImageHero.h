#pragma once
#include <QImage>
#include <QWidget>

// The image of an image item, scaled to fit; until it is loaded a "photo"
// symbol with "Loading…", and "Image unavailable" when it cannot be read.
class PreviewImageHero : public QWidget {
  public:
    explicit PreviewImageHero(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setFailed(bool failed);
    const QImage& image() const { return m_image; }
    bool isFailed() const { return m_failed; }
    // Where the image is drawn: fitted into the padded area, keeping its shape.
    QRectF imageRect() const;
    // The text under the symbol while there is no image.
    QString statusText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
    bool m_failed = false;
};
