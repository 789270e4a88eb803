/*
 * Builds a sample clipboard history on disk under `<dataHome>/Kestrova`, with its image files in
 * the `Images` subfolder. `writeDemoHistory` creates the folders and opens the `Database` there.
 * It then writes the hand-picked items from `curated`, whose images `Demo::image` saves through
 * `ImageStorage`. It fills the rest up to `count` with `HistoryGenerator` items dated behind them,
 * and ends with `writeDemoPinboards`, which adds pinboards holding copies of some hand-picked
 * items.
 */
#include "DemoHistory.h"

#include "BenchImages.h"
#include "Core/Store/Database.h"
#include "Core/Store/ImageStorage.h"
#include "HistoryGenerator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <cstdio>

namespace {

// Shared state for building items: `now` is read once when the `Demo` is made, so every age given
// in minutes is measured from the same instant.
struct Demo {
    QString dataFolder;
    QString imagesFolder;
    double now = double(QDateTime::currentSecsSinceEpoch());
    int next = 0;

    ClipboardItem base(ItemKind kind, double minutesAgo, const SourceApp& app)
    {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.kind = kind;
        // `minutesAgo` can be fractional; for example, 1.5 gives `now - 90` seconds.
        item.createdAt = now - minutesAgo * 60;
        item.sourceAppBundleID = app.bundleID;
        item.sourceAppName = app.name;
        return item;
    }
    // A text item; a link's URL and a colour's hex are its text as well.
    ClipboardItem textual(ItemKind kind, const QString& text, double minutesAgo, const SourceApp& app,
                          const std::optional<QString>& html = std::nullopt)
    {
        ClipboardItem item = base(kind, minutesAgo, app);
        item.plainText = text;
        item.htmlString = html;
        if (kind == ItemKind::link) item.urlString = text;
        if (kind == ItemKind::color) item.colorHex = text;
        // `charCount` is the number of UTF-16 code units, while `byteCount` adds the UTF-8 sizes
        // of the plain text and of the HTML, if there is any.
        item.charCount = text.size();
        item.byteCount = text.toUtf8().size() + (html ? html->toUtf8().size() : 0);
        return item;
    }
    ClipboardItem files(const QStringList& paths, double minutesAgo, const SourceApp& app)
    {
        ClipboardItem item = base(ItemKind::file, minutesAgo, app);
        item.fileURLPaths = paths;
        item.plainText = paths.join(u'\n');
        // A single file gets a fixed size of 184,320 bytes; several files get 0.
        item.byteCount = paths.size() == 1 ? 184'320 : 0;
        return item;
    }
    // An image item with its files written as a capture writes them.
    std::optional<ClipboardItem> image(const QImage& picture, double minutesAgo, const SourceApp& app)
    {
        ClipboardItem item = base(ItemKind::image, minutesAgo, app);
        // The files are named after `item.id`, so the id has to be set in `base` before this call.
        const std::optional<ImageStorage::SaveResult> saved = ImageStorage::saveImage({picture}, item.id, imagesFolder);
        // If the save fails, no item is returned, and callers drop it from the history.
        if (!saved) return std::nullopt;
        item.imageFileName = saved->imageFileName;
        item.thumbFileName = saved->thumbFileName;
        item.pixelSize = saved->pixelSize;
        item.byteCount = saved->byteCount;
        return item;
    }
};

// A chart, as a copied slide or report figure would show.
QImage chartImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bars[] = {QColor(0, 122, 255), QColor(52, 199, 89), QColor(255, 149, 0), QColor(175, 82, 222)};
    // Bar heights run from 0.25 to 0.85 of the image height, set by `(i * 37) % 11`; for example,
    // i = 1 gives 37 % 11 = 4, so 0.25 + 0.24 = 0.49. Each bar ends at 0.92 of the height, on the
    // grey baseline drawn below.
    const int count = 8;
    const double step = double(width) / (count + 1);
    for (int i = 0; i < count; ++i) {
        const double h = height * (0.25 + 0.6 * ((i * 37) % 11) / 10.0);
        painter.fillRect(QRectF(step * (i + 0.6), height - h - height * 0.08, step * 0.7, h), bars[i % 4]);
    }
    painter.fillRect(QRectF(0, height * 0.92, width, 2), QColor(200, 200, 205));
    return image;
}

// Looks up a generator source app by bundle ID and falls back to the first one when none matches,
// so `sourceApps()` must not be empty.
const SourceApp& app(const QString& bundleID)
{
    for (const SourceApp& source : HistoryGenerator::sourceApps()) {
        if (source.bundleID == bundleID) return source;
    }
    return HistoryGenerator::sourceApps().first();
}

QList<ClipboardItem> curated(Demo& demo)
{
    const SourceApp& firefox = app(QStringLiteral("org.mozilla.firefox"));
    const SourceApp& terminal = app(QStringLiteral("org.gnome.Terminal"));
    const SourceApp& gimp = app(QStringLiteral("org.gimp.GIMP"));
    const SourceApp& files = app(QStringLiteral("org.gnome.Nautilus"));
    const SourceApp& office = app(QStringLiteral("org.libreoffice.LibreOffice.writer"));
    const SourceApp& screenshot = app(QStringLiteral("org.gnome.Screenshot"));
    const SourceApp& editor = app(QStringLiteral("org.gnome.TextEditor"));

    // Ages run from 1 to 240 minutes, newest first, so the last surviving entry is the oldest.
    // `writeDemoHistory` relies on this when it places the generated items.
    QList<std::optional<ClipboardItem>> items = {
        demo.textual(ItemKind::text,
                     QStringLiteral("git rebase -i HEAD~3\ngit push --force-with-lease origin feature/shelf"), 1,
                     terminal),
        demo.image(BenchImages::screenshotLikeImage(1280, 800), 3, screenshot),
        demo.textual(ItemKind::link, QStringLiteral("https://www.debian.org/releases/bookworm/"), 6, firefox),
        demo.textual(ItemKind::color, QStringLiteral("#FF6B35"), 9, gimp),
        demo.textual(ItemKind::richText,
                     QStringLiteral("Quarterly report\nRevenue grew 12 % on the year, driven by the new "
                                    "subscription plans. Costs stayed flat."),
                     14, office,
                     QStringLiteral("<h3>Quarterly report</h3><p>Revenue grew <b>12 %</b> on the year, driven by "
                                    "the new subscription plans. Costs stayed flat.</p>")),
        demo.files({QStringLiteral("/home/ann/Documents/invoice-2024-03.pdf"),
                    QStringLiteral("/home/ann/Documents/invoice-2024-04.pdf"),
                    QStringLiteral("/home/ann/Documents/receipts.ods")},
                   22, files),
        demo.image(chartImage(900, 560), 35, office),
        demo.textual(ItemKind::text,
                     QStringLiteral("Dear Ms Novak,\n\nthank you for your quick reply. The parcel left our warehouse "
                                    "this morning and should reach you by Thursday.\n\nKind regards,\nAnn"),
                     48, editor),
        demo.textual(ItemKind::color, QStringLiteral("#2D9CDB"), 61, gimp),
        demo.textual(ItemKind::link, QStringLiteral("https://en.wikipedia.org/wiki/Common_kestrel"), 75, firefox),
        demo.textual(ItemKind::text,
                     QStringLiteral("{\n  \"name\": \"kestrova\",\n  \"version\": \"0.1.0\",\n  \"shelf\": {\n    "
                                    "\"height\": 360,\n    \"hotkey\": \"Ctrl+Alt+V\"\n  }\n}"),
                     92, editor),
        demo.files({QStringLiteral("/home/ann/Pictures/holiday-lake.jpg")}, 130, files),
        demo.image(BenchImages::photoLikeImage(1024, 683), 180, screenshot),
        demo.textual(ItemKind::color, QStringLiteral("#F7F7F2"), 240, gimp),
    };
    QList<ClipboardItem> result;
    // Images whose save failed are left out, which shifts the positions of later entries.
    for (const std::optional<ClipboardItem>& item : items) {
        if (item) result << *item;
    }
    return result;
}

// A few pinboards holding copies of the hand-picked items (texts, links and
// colours: copies of images would need files of their own).
void writeDemoPinboards(Database& database, const QList<ClipboardItem>& items)
{
    struct Board {
        const char* name;
        const char* color;
        QList<int> picks; // positions in the hand-picked items
    };
    // The picks index into the surviving hand-picked list, in the order `curated` builds it.
    const Board boards[] = {
        {"Replies", "green", {7, 4, 2}},
        {"Work", "blue", {0, 10, 5}},
        {"Palette", "orange", {3, 8, 13}},
        {"Reading", "purple", {9}},
    };
    double boardOrder = 0;
    for (const Board& board : boards) {
        const Pinboard pinboard{QUuid::createUuid(), QString::fromLatin1(board.name), QString::fromLatin1(board.color),
                                ++boardOrder};
        // The board is inserted before any item that refers to its id.
        database.insert(pinboard);
        double order = 0;
        for (int pick : board.picks) {
            // Picks past the end and image items are skipped, and `order` advances only for copies
            // that are inserted, so sort orders stay consecutive.
            if (pick >= items.size() || items[pick].kind == ItemKind::image) continue;
            ClipboardItem copy = items[pick];
            // Each copy gets a fresh id; only `pinboardID` and `sortOrder` tie it to its board.
            copy.id = QUuid::createUuid();
            copy.pinboardID = pinboard.id;
            copy.sortOrder = ++order;
            database.insert(copy);
        }
    }
}

} // namespace

int writeDemoHistory(const char* dataHome, int count)
{
    Demo demo;
    demo.dataFolder = QString::fromLocal8Bit(dataHome) + QStringLiteral("/Kestrova");
    demo.imagesFolder = demo.dataFolder + QStringLiteral("/Images");
    // `mkpath` also creates the data folder, which the database is opened on below.
    if (!QDir().mkpath(demo.imagesFolder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(demo.imagesFolder));
        return 1;
    }
    try {
        Database database(QFile::encodeName(demo.dataFolder).toStdString());
        QList<ClipboardItem> items = curated(demo);
        // With no hand-picked items, the generated ones are placed behind `now` instead.
        const double oldest = items.isEmpty() ? demo.now : items.last().createdAt;

        // The rest comes from the benchmarks' generator, moved behind the
        // hand-picked items; its images get real (small) pictures.
        HistoryGenerator generator;
        int photo = 0;
        // The generator fills only the remainder: for example, `count` 200 with 14 hand-picked
        // items asks for 186, and a `count` below 14 asks for none.
        for (ClipboardItem item : generator.generate(std::max(0, count - int(items.size())))) {
            // The item's age relative to `demo.now` is added to the oldest hand-picked time, plus
            // one minute. For example, an item 300 s old, with the oldest at `now - 14400`, ends
            // up at `now - 14760`.
            item.createdAt = oldest - (demo.now - item.createdAt) - 60;
            if (item.kind == ItemKind::image) {
                const QImage picture =
                    (photo++ % 2) ? BenchImages::photoLikeImage(480, 320) : BenchImages::screenshotLikeImage(640, 400);
                const SourceApp source{item.sourceAppBundleID.value_or(QString()),
                                       item.sourceAppName.value_or(QString())};
                // Passing the age in minutes gives the same `createdAt` back through `base`, but
                // the item gets a new id and the saved file's fields.
                std::optional<ClipboardItem> image = demo.image(picture, (demo.now - item.createdAt) / 60, source);
                // An image that cannot be saved is dropped, so the history can end up with fewer
                // than `count` items.
                if (!image) continue;
                // The generator's optional source fields are restored as they were, rather than
                // the empty strings that `SourceApp` took in their place.
                image->sourceAppBundleID = item.sourceAppBundleID;
                image->sourceAppName = item.sourceAppName;
                item = *image;
            }
            items << item;
        }
        for (const ClipboardItem& item : items)
            database.insert(item);
        writeDemoPinboards(database, items);
        std::printf("%lld items in %s\n", static_cast<long long>(items.size()), qPrintable(demo.dataFolder));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot write the demo history: %s\n", error.what());
        return 1;
    }
    return 0;
}
