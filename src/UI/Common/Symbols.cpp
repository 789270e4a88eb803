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

// Symbols are drawn this many times larger and then reduced, so a weight can
// move their edges by a fraction of a pixel.
constexpr int oversampling = 8;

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
// each pixel, one axis at a time. Outside the mask counts as empty.
void spread(QImage& mask, int radius, bool grow)
{
    const int w = mask.width();
    const int h = mask.height();
    std::vector<uchar> line(std::size_t(std::max(w, h)));
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j)
                line[std::size_t(j)] = *at(i, j);
            for (int j = 0; j < length; ++j) {
                uchar value = line[std::size_t(j)];
                for (int k = j - radius; k <= j + radius; ++k) {
                    const uchar other = (k < 0 || k >= length) ? 0 : line[std::size_t(k)];
                    value = grow ? std::max(value, other) : std::min(value, other);
                }
                *at(i, j) = value;
            }
        }
    };
    pass(h, w, [&](int y, int x) { return mask.scanLine(y) + x; });
    pass(w, h, [&](int x, int y) { return mask.scanLine(y) + x; });
}

// The symbol's coverage in a square of `side` pixels, its strokes moved to
// the weight.
QImage coverage(const QString& name, int side, QFont::Weight weight)
{
    const int large = side * oversampling;
    QImage drawn(large, large, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    const QIcon source = icon(name);
    if (source.isNull()) return drawn.scaled(side, side);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        source.paint(&p, QRect(0, 0, large, large));
    }
    const int radius = int(std::lround(edgeShift(weight) * large));
    if (radius != 0) {
        QImage mask = drawn.convertToFormat(QImage::Format_Alpha8);
        spread(mask, std::abs(radius), radius > 0);
        drawn = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return drawn.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
