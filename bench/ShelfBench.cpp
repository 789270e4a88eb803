// The shelf at 100,000 items (2,000 of them images): setting the card rail's
// model and painting the first full rail, and a query typed into the search
// row until the rail has repainted with the result. Drawn offscreen, the
// panel 1920 points wide and 360 high as on a full-HD screen.
#include "BenchImages.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Core/Store/ImageStorage.h"
#include "HistoryGenerator.h"
#include "Platform/Fake/FakeClock.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "ProcessMemory.h"
#include "StoreContext.h"
#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Header/SearchRow.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Panel/PanelRootView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kItems = 100'000;
constexpr int kImages = 2'000;

// The generator's history with its first 2,000 images kept and the later
// ones turned into short texts.
QList<ClipboardItem> shelfHistory()
{
    QList<ClipboardItem> items = HistoryGenerator().generate(kItems);
    int images = 0;
    for (ClipboardItem& item : items) {
        if (item.kind != ItemKind::image || ++images <= kImages) continue;
        item.kind = ItemKind::text;
        item.plainText = QStringLiteral("Screenshot notes %1").arg(images);
        item.charCount = item.plainText->size();
        item.byteCount = item.plainText->toUtf8().size();
        item.imageFileName.reset();
        item.thumbFileName.reset();
        item.pixelSize.reset();
    }
    return items;
}

// The shelf over the history, shown and settled, built once for all runs.
struct Shelf : StoreContext {
    QTemporaryDir temp;
    std::unique_ptr<Database> db;
    FakeWorkspace workspace;
    WorkspaceNotificationCenter notifications;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<PanelController> controller;
    QImage canvas;
    double warmMs = 0;
    double warmMB = 0;

    Shelf()
    {
        // The cards read their thumbnails from the images folder under the
        // data home: one picture, linked under every image item's name.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(temp.path()));
        const QString images = ImageStorage::directory();
        const QString picture = temp.filePath(QStringLiteral("thumb.png"));
        BenchImages::screenshotLikeImage(600, 400).save(picture);
        db = std::make_unique<Database>(temp.path().toStdString());
        sqlite3_exec(db->handle(), "BEGIN;", nullptr, nullptr, nullptr);
        for (const ClipboardItem& item : shelfHistory()) {
            db->insert(item);
            if (item.thumbFileName)
                ::link(QFile::encodeName(picture).constData(), QFile::encodeName(images + u'/' + *item.thumbFileName));
        }
        sqlite3_exec(db->handle(), "COMMIT;", nullptr, nullptr, nullptr);
        store = std::make_unique<HistoryStore>(*db, settings, images, clock, scheduler);
        // As the program does at launch; what the warmed fields cost is read
        // once the warm-up is done.
        const qint64 beforeWarm = ProcessMemory::statusKB("VmRSS");
        QElapsedTimer warmTimer;
        warmTimer.start();
        store->warmSearch();
        store->waitForSearchWarmUp();
        warmMs = double(warmTimer.elapsed());
        warmMB = double(ProcessMemory::statusKB("VmRSS") - beforeWarm) / 1024;
        const QRect screen(0, 0, 1920, 1080);
        controller = std::make_unique<PanelController>(
            *store, settings,
            PanelController::Platform{workspace, notifications, clock, [screen] {
                                          return ScreenLayout{{{screen, screen}}, QPoint(500, 500), 0};
                                      }});
        controller->show();
        controller->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
        QCoreApplication::processEvents();
        canvas = QImage(rail().size(), QImage::Format_ARGB32_Premultiplied);
        qputenv("XDG_DATA_HOME", dataHome);
    }
    PanelRootView& root() { return *controller->rootView(); }
    CardRail& rail() { return *root().cardRail(); }

    // What the screen would get: every card in sight painted.
    void paintRail()
    {
        canvas.fill(Qt::transparent);
        rail().render(&canvas);
    }
};

Shelf& shelf()
{
    static Shelf instance;
    return instance;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ShelfModelSetAndFirstPaint(benchmark::State& state)
{
    Shelf& s = shelf();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.rail().reloadItems();
        s.paintRail();
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    state.counters["median_ms"] = median(times);
    state.counters["rows"] = s.rail().model()->rowCount();
}
BENCHMARK(BM_ShelfModelSetAndFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void sendKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// When the rail's viewport last began to paint, on a running timer.
class PaintStart : public QObject {
  public:
    PaintStart(QWidget* viewport, const QElapsedTimer& timer) : m_timer(timer) { viewport->installEventFilter(this); }
    std::optional<double> ms;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ms = m_timer.nsecsElapsed() / 1e6;
        return false;
    }

  private:
    const QElapsedTimer& m_timer;
};

// Types "report" a key at a time and erases it again; each key counts from
// the key press until the rail has been repainted with its result: the
// posted events run as the event loop would run them (the views' refresh,
// then the window's repaint and flush). Besides the median: the first key of
// the run (the shelf's first search), and the median parts: the key event
// (the search field and what it calls at once), the refresh until the rail
// starts to paint (model, layout, selection), and the paint with the flush.
void BM_ShelfSearchKeystrokeToRepaint(benchmark::State& state)
{
    Shelf& s = shelf();
    QLineEdit* field = s.root().searchRow()->field();
    s.controller->setSearchRevealed(true);
    QCoreApplication::processEvents();
    const QString word = QStringLiteral("report");
    std::vector<double> times, keyTimes, refreshTimes, paintTimes;
    qsizetype results = 0;
    QElapsedTimer timer;
    PaintStart paintStart(s.rail().viewport(), timer);
    for (auto _ : state) {
        for (int step = 0; step < 2 * word.size(); ++step) {
            timer.start();
            paintStart.ms.reset();
            if (step < word.size())
                sendKey(field, Qt::Key_A + (word[step].unicode() - u'a'), word.mid(step, 1));
            else
                sendKey(field, Qt::Key_Backspace, QString());
            const double key = timer.nsecsElapsed() / 1e6;
            QCoreApplication::sendPostedEvents();
            // A platform that asks for the repaint later: it is the next frame.
            if (!paintStart.ms) s.rail().viewport()->repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
            keyTimes.push_back(key);
            refreshTimes.push_back(*paintStart.ms - key);
            paintTimes.push_back(times.back() - *paintStart.ms);
            if (step == word.size() - 1) results = s.rail().model()->rowCount();
        }
        state.SetIterationTime(0);
    }
    state.counters["median_ms"] = median(times);
    state.counters["first_ms"] = times.front();
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["key_ms"] = median(keyTimes);
    state.counters["refresh_ms"] = median(refreshTimes);
    state.counters["paint_ms"] = median(paintTimes);
    state.counters["results"] = double(results);
    state.counters["warm_ms"] = s.warmMs;
    state.counters["warm_MB"] = s.warmMB;
    s.store->setSearchQuery(QString());
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ShelfSearchKeystrokeToRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
