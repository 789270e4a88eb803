/*
 * Shows one clipboard item as a hero widget above a caption bar, chosen by the item's kind and
 * rebuilt whenever setItem receives a different item id. For image items, loadImageIfNeeded asks
 * the loader for the file once per item id, and imageLoaded hands the result or the failure to the
 * image hero. m_loadedItemID is the state shared by these two steps. It lets results for an
 * earlier item be dropped, and it keeps the call from showEvent from starting a second load. Links
 * go out through the injected openURL only after the scheme check.
 */
#include "UI/Shelf/Preview/PreviewOverlay.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Preview/CenteredColumn.h"
#include "UI/Shelf/Preview/PreviewCaptionBar.h"
#include "UI/Shelf/Preview/PreviewColorHero.h"
#include "UI/Shelf/Preview/PreviewFileHero.h"
#include "UI/Shelf/Preview/PreviewImageHero.h"
#include "UI/Shelf/Preview/PreviewImageLoader.h"
#include "UI/Shelf/Preview/PreviewLinkHero.h"
#include "UI/Shelf/Preview/PreviewTextView.h"
#include "UI/Shelf/Style/Theme.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int textMaxWidth = 900;

// X11 has no blurred material: what lies behind would stay legible through
// a thin fill, so the stand-in is nearly opaque.
const QColor materialFill(40, 40, 44, 235);

} // namespace

PreviewOverlay::PreviewOverlay(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_loader(m_services.imageLoader)
{
    setObjectName(QStringLiteral("previewOverlay"));
    // With no loader injected, the overlay makes its own and parents it, so it is deleted with the
    // overlay; either way its finished signal drives imageLoaded.
    if (!m_loader) m_loader = new PreviewImageLoader(m_services.imagesFolder, this);
    connect(m_loader, &PreviewImageLoader::finished, this, &PreviewOverlay::imageLoaded);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_caption = new PreviewCaptionBar(this);
    m_column->addWidget(m_caption);
}

PreviewOverlay::~PreviewOverlay() = default;

void PreviewOverlay::setItem(const ClipboardItem& item)
{
    // The first call always passes because m_hasItem starts false; after that, the same id keeps
    // the current hero, scroll position and image.
    if (m_hasItem && item.id == m_item.id) return;
    m_hasItem = true;
    m_item = item;
    // The preview shows the whole text: an item loaded abridged is read whole first.
    if (item.abridged && m_services.completeItem) {
        // When completeItem is absent or returns nothing, the abridged copy stays in m_item.
        if (std::optional<ClipboardItem> whole = m_services.completeItem(item)) m_item = std::move(*whole);
    }
    if (m_hero) {
        m_column->removeWidget(m_hero);
        // The old hero is deleted before the new one is made, so textView, imageHero and linkHero,
        // which cast m_hero, only ever see the current one.
        delete m_hero;
    }
    m_hero = makeHero();
    // Index 0 with stretch 1 puts the hero above the caption and gives it all the spare height.
    m_column->insertWidget(0, m_hero, 1);
    m_hero->show();
    m_caption->setItem(m_item, m_services.appIcons.icon(m_item.sourceAppBundleID));
    setAccessibleName(QStringLiteral("Preview"));
    loadImageIfNeeded();
}

QWidget* PreviewOverlay::makeHero()
{
    switch (m_item.kind) {
    case ItemKind::text:
    case ItemKind::richText: return makeTextHero();
    case ItemKind::image: return new PreviewImageHero(this);
    case ItemKind::link:
        return new PreviewLinkHero(
            m_item, [this](const QUrl& url) { openInBrowser(url); }, this);
    case ItemKind::file: return new PreviewFileHero(m_item.fileURLPaths, m_services.fileIcons, this);
    case ItemKind::color: return new PreviewColorHero(m_item, this);
    }
    // Reached only by a kind none of the cases cover; an empty widget keeps m_hero non-null.
    return new QWidget(this);
}

QWidget* PreviewOverlay::makeTextHero()
{
    auto* view = new PreviewTextView;
    const QString text = m_item.plainText.value_or(QString());
    // Looks only as far as the first visible character: no copy of a long text.
    const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    if (blank)
        view->setText(QStringLiteral("(empty)"), Theme::secondaryText());
    else
        view->setText(text, Theme::primaryText());
    return new CenteredColumn(view, textMaxWidth, this);
}

PreviewTextView* PreviewOverlay::textView() const
{
    auto* column = dynamic_cast<CenteredColumn*>(m_hero);
    return column ? qobject_cast<PreviewTextView*>(column->content()) : nullptr;
}

PreviewImageHero* PreviewOverlay::imageHero() const
{
    return dynamic_cast<PreviewImageHero*>(m_hero);
}

PreviewLinkHero* PreviewOverlay::linkHero() const
{
    return dynamic_cast<PreviewLinkHero*>(m_hero);
}

void PreviewOverlay::loadImageIfNeeded()
{
    if (!m_hasItem || m_loadedItemID == m_item.id) return;
    // The id is recorded before the kind check, so non-image items also count as handled and reset
    // the image state left by the previous item.
    m_loadedItemID = m_item.id;
    m_fullImage = QImage();
    m_imageLoadFailed = false;
    if (m_item.kind != ItemKind::image) return;
    PreviewImageHero* hero = imageHero();
    // The full image file is preferred; the thumbnail is used when there is none.
    const SharedOptional<QString>& name = m_item.imageFileName ? m_item.imageFileName : m_item.thumbFileName;
    if (!name) {
        m_imageLoadFailed = true;
        if (hero) hero->setFailed(true);
        return;
    }
    m_loader->load(m_item.id, *name, imageBound());
}

void PreviewOverlay::imageLoaded(const QUuid& itemID, const QString& fileName, const QImage& image)
{
    // A late result for an item shown before.
    if (m_loadedItemID != itemID) return;
    // On failure m_fullImage stays the null image set in loadImageIfNeeded, so the hero is cleared
    // as well as marked failed.
    if (image.isNull()) {
        m_imageLoadFailed = true;
        Log::write(QStringLiteral("Kestrova: could not load preview image ") + fileName);
    } else {
        m_fullImage = image;
    }
    if (PreviewImageHero* hero = imageHero()) {
        hero->setImage(m_fullImage);
        hero->setFailed(m_imageLoadFailed);
    }
}

QSize PreviewOverlay::imageBound() const
{
    QSize shown = size() - QSize(0, m_caption->height());
    double ratio = devicePixelRatioF();
    // Before layout the overlay may have no room beyond the caption, so the primary screen's
    // available size is used instead; an 800×600 overlay with a 60-high caption at ratio 2 gives
    // 1600×1080.
    if (width() < 2 || height() <= m_caption->height()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return {};
        shown = screen->availableSize();
        ratio = screen->devicePixelRatio();
    }
    return shown * ratio;
}

bool PreviewOverlay::isWebURL(const QUrl& url)
{
    // Lower-casing lets "HTTPS" through; every other scheme is refused.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void PreviewOverlay::openInBrowser(const QUrl& url)
{
    // The link is something the user copied: the log names the item, never the link.
    const QString item = UuidText::format(m_item.id);
    if (!isWebURL(url)) {
        Log::write(QStringLiteral("Kestrova: refusing to open non-web URL of item ") + item);
        return;
    }
    // A missing openURL is logged the same way as one that returns false.
    if (!m_services.openURL || !m_services.openURL(url))
        Log::write(QStringLiteral("Kestrova: failed to open the link of item ") + item);
}

void PreviewOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), materialFill);
    painter.fillRect(rect(), Theme::black(0.68));
}

void PreviewOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadImageIfNeeded();
}

void PreviewOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void PreviewOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
