#include "UI/Common/Symbols.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Symbols {

namespace {

struct Entry {
    // The symbolic icon in the freedesktop naming and Adwaita's folder for
    // it; empty where only the bundled drawing reads the same.
    QString themeName;
    QString adwaitaFolder;
    double scale = 1.0;
};

// The table lives beside the drawings it names (symbols/symbols.json).
const QHash<QString, Entry>& table()
{
    static const QHash<QString, Entry> entries = [] {
        QHash<QString, Entry> result;
        QFile file(QStringLiteral(":/symbols/symbols.json"));
        if (!file.open(QIODevice::ReadOnly)) return result;
        const QJsonObject symbols = QJsonDocument::fromJson(file.readAll()).object().value(u"symbols").toObject();
        for (auto it = symbols.begin(); it != symbols.end(); ++it) {
            const QJsonObject row = it.value().toObject();
            result.insert(it.key(), Entry{row.value(u"theme").toString(), row.value(u"folder").toString(),
                                          row.value(u"scale").toDouble(1.0)});
        }
        return result;
    }();
    return entries;
}

const Entry* entry(const QString& name)
{
    const auto& entries = table();
    const auto it = entries.constFind(name);
    return it == entries.cend() ? nullptr : &*it;
}

QIcon bundled(const QString& name)
{
    return QIcon(QStringLiteral(":/symbols/%1.svg").arg(name));
}

QIcon lookUp(const QString& name, const Entry& e)
{
    if (e.themeName.isEmpty()) return bundled(name);
    QIcon icon = QIcon::fromTheme(e.themeName);
    if (!icon.isNull()) return icon;
    // Qt searches only the desktop's theme (often none outside a desktop
    // session); Adwaita's file is found directly.
    const QString adwaita =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("icons/Adwaita/scalable/%1/%2.svg").arg(e.adwaitaFolder, e.themeName));
    if (!adwaita.isEmpty()) return QIcon(adwaita);
    return bundled(name);
}

// Symbols are drawn larger, at least this many pixels a side (at most eight
// times their size), and then reduced, so a weight can move their edges by a
// fraction of a pixel.
constexpr int oversampledSide = 128;

// How far a weight moves each edge of the strokes, as a share of the box.
// The theme draws one weight, about regular, with strokes an eighth of the
// square wide; a symbol font's light strokes are about a fifth thinner, its
// semibold ones a quarter thicker.
double edgeShift(QFont::Weight weight)
{
    struct Step {
        int weight;
        double strokeFactor;
    };
    static constexpr Step steps[] = {{100, 0.45}, {200, 0.6}, {300, 0.78}, {400, 1.0}, {500, 1.12},
                                     {600, 1.25}, {700, 1.4}, {800, 1.6},  {900, 1.8}};
    const int w = std::clamp(int(weight), 100, 900);
    const Step* upper = std::find_if(std::begin(steps), std::end(steps), [w](const Step& s) { return s.weight >= w; });
    double factor = upper->strokeFactor;
    if (upper != std::begin(steps) && upper->weight != w) {
        const Step* lower = upper - 1;
        factor = lower->strokeFactor + (upper->strokeFactor - lower->strokeFactor) * (w - lower->weight) /
                                           double(upper->weight - lower->weight);
    }
    constexpr double strokeShare = 2.0 / 16.0;
    return (factor - 1) * strokeShare / 2;
}

// Moves the edges of an 8-bit coverage mask outwards (grow) or inwards by
// `radius` pixels: the largest or smallest coverage within a square around
// each pixel, one axis at a time, a whole row at a time. Outside the mask
// counts as empty.
template <bool grow> void spread(QImage& mask, int radius)
{
    const int w = mask.width();
    const int h = mask.height();
    auto pick = [](uchar a, uchar b) { return grow ? std::max(a, b) : std::min(a, b); };
    std::vector<uchar> padded(std::size_t(w + 2 * radius), 0);
    for (int y = 0; y < h; ++y) {
        uchar* row = mask.scanLine(y);
        std::copy(row, row + w, padded.begin() + radius);
        for (int k = 0; k <= 2 * radius; ++k)
            for (int x = 0; x < w; ++x)
                row[x] = pick(row[x], padded[std::size_t(x + k)]);
    }
    const QImage across = mask.copy();
    const std::vector<uchar> empty(std::size_t(w), 0);
    for (int y = 0; y < h; ++y) {
        uchar* row = mask.scanLine(y);
        for (int k = -radius; k <= radius; ++k) {
            const uchar* other = (y + k < 0 || y + k >= h) ? empty.data() : across.constScanLine(y + k);
            for (int x = 0; x < w; ++x)
                row[x] = pick(row[x], other[x]);
        }
    }
}

// The symbol's coverage in a square of `side` pixels, its strokes moved to
// the weight.
QImage coverage(const QString& name, int side, QFont::Weight weight)
{
    int large = side * std::clamp((oversampledSide + side - 1) / side, 1, 8);
    const int radius = int(std::lround(edgeShift(weight) * large));
    // The theme's own weight needs no detour.
    if (radius == 0) large = side;
    QImage drawn(large, large, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    if (const QIcon source = icon(name); !source.isNull()) {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        source.paint(&p, QRect(0, 0, large, large));
    }
    if (radius == 0) return drawn;
    QImage mask = drawn.convertToFormat(QImage::Format_Alpha8);
    if (radius > 0)
        spread<true>(mask, radius);
    else
        spread<false>(mask, -radius);
    return mask.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QIcon icon(const QString& name)
{
    static QHash<QString, QIcon> icons;
    if (const auto hit = icons.constFind(name); hit != icons.cend()) return *hit;
    const Entry* e = entry(name);
    const QIcon found = e ? lookUp(name, *e) : QIcon();
    icons.insert(name, found);
    return found;
}

QSizeF boxSize(const QString& name, double size)
{
    const Entry* e = entry(name);
    const double side = size * (e ? e->scale : 1.0);
    return {side, side};
}

void paint(QPainter& painter, const QString& name, const QPointF& center, double size, QFont::Weight weight,
           const QColor& color)
{
    const QSizeF box = boxSize(name, size);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = qMax(1, qRound(box.width() * ratio));
    const QString key = name + u'/' + QString::number(side) + u'/' + QString::number(int(weight)) + u'/' +
                        QString::number(color.rgba64(), 16);

    static QHash<QString, QPixmap> tinted;
    auto hit = tinted.constFind(key);
    if (hit == tinted.cend()) {
        QImage image = coverage(name, side, weight);
        {
            QPainter p(&image);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), color);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        hit = tinted.insert(key, pixmap);
    }
    const QRectF target(center.x() - box.width() / 2, center.y() - box.height() / 2, box.width(), box.height());
    painter.drawPixmap(target, *hit, QRectF(hit->rect()));
}

QPixmap pixmap(const QString& name, double size, QFont::Weight weight, const QColor& color, double devicePixelRatio)
{
    const QSizeF box = boxSize(name, size);
    QPixmap result(qMax(1, qRound(box.width() * devicePixelRatio)), qMax(1, qRound(box.height() * devicePixelRatio)));
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, name, QRectF(QPointF(), box).center(), size, weight, color);
    return result;
}

} // namespace Symbols
