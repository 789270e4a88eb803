#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QImage>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class CardAppIconCache;
class CardFileIconCache;
class PreviewCaptionBar;
class PreviewImageHero;
class PreviewImageLoader;
class PreviewLinkHero;
class PreviewTextView;
class QVBoxLayout;

// One clipboard item shown large: the whole text (selectable, scrolling), the
// full-size image, a link with "Open in Browser", a file item's files or a
// colour swatch, above a caption bar with the source application, the capture
// date and the detailed metadata. The image is loaded off the main thread;
// a result for an item no longer shown is dropped. Main thread only.
class PreviewOverlay : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        // Must outlive the overlay.
        CardAppIconCache& appIcons;
        CardFileIconCache& fileIcons;
        // The whole item of one loaded abridged; nothing when its row cannot
        // be read (the abridged text is shown then).
        std::function<std::optional<ClipboardItem>(const ClipboardItem&)> completeItem;
        // Hands a link to the desktop; false when it could not be opened.
        std::function<bool(const QUrl&)> openURL;
        // The session's images folder (the storage fallback's, when in use).
        QString imagesFolder;
        // None: a loader of that folder on the global thread pool.
        PreviewImageLoader* imageLoader = nullptr;
    };

    explicit PreviewOverlay(Services services, QWidget* parent = nullptr);
    ~PreviewOverlay() override;

    // Shows another item (nothing changes for the item already shown).
    void setItem(const ClipboardItem& item);
    const ClipboardItem& item() const { return m_item; }

    // The image state of an image item.
    const QImage& fullImage() const { return m_fullImage; }
    bool imageLoadFailed() const { return m_imageLoadFailed; }
    const std::optional<QUuid>& loadedItemID() const { return m_loadedItemID; }
    // Starts the image load for the item unless one was started for it.
    void loadImageIfNeeded();

    // Opens http and https links only; anything else is refused with a log line.
    void openInBrowser(const QUrl& url);
    static bool isWebURL(const QUrl& url);

    QWidget* hero() const { return m_hero; }
    PreviewTextView* textView() const;
    PreviewImageHero* imageHero() const;
    PreviewLinkHero* linkHero() const;
    PreviewCaptionBar* captionBar() const { return m_caption; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Clicks inside the overlay never reach what lies behind it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QWidget* makeHero();
    QWidget* makeTextHero();
    void imageLoaded(const QUuid& itemID, const QString& fileName, const QImage& image);
    // The size the image is shown at, in device pixels.
    QSize imageBound() const;

    Services m_services;
    PreviewImageLoader* m_loader = nullptr;
    ClipboardItem m_item;
    bool m_hasItem = false;
    QImage m_fullImage;
    bool m_imageLoadFailed = false;
    std::optional<QUuid> m_loadedItemID;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_hero = nullptr;
    PreviewCaptionBar* m_caption = nullptr;
};
