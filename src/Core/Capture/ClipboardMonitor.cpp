#include "Core/Capture/ClipboardMonitor.h"

#include "Core/Capture/ImageCaptureQueue.h"
#include "Core/Log.h"
#include "Core/Models/KestrovaConstants.h"
#include "Core/Models/UuidText.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/ImageStorage.h"
#include "Platform/Workspace.h"

#include <QThreadPool>
#include <algorithm>
#include <mutex>

namespace {
QString skipped(const QString& why)
{
    return QStringLiteral("Kestrova: ") + why + QStringLiteral("; copy skipped");
}
} // namespace

const QString& ClipboardMonitor::ownBundleIdentifier()
{
    static const QString identifier = QStringLiteral("local.kestrova");
    return identifier;
}

ClipboardMonitor::ClipboardMonitor(AppSettings& settings, Pasteboard& pasteboard, Workspace& workspace,
                                   Delivery deliver, QObject* deliveryContext, Clock& clock, Scheduler& scheduler,
                                   QObject* parent)
    : QObject(parent), m_settings(settings), m_pasteboard(pasteboard), m_workspace(workspace), m_clock(clock),
      m_scheduler(scheduler), m_receiver(std::make_shared<const Receiver>(Receiver{
                                  std::move(deliver), QPointer<QObject>(deliveryContext), deliveryContext != nullptr}))
{
}

ClipboardMonitor::~ClipboardMonitor()
{
    stop();
}

bool ClipboardMonitor::Receiver::operator()(ClipboardItem item) const
{
    if (guarded && !context) return false;
    if (deliver) deliver(std::move(item));
    return true;
}

void ClipboardMonitor::start()
{
    if (m_running) return;
    prepareInBackground();
    m_running = true;
    ++m_run;
    m_lastChangeCount = m_pasteboard.changeCount();
    m_pasteboard.setChangeObserver([this] { checkSoon(); });
    if (!m_pasteboard.announcesChanges()) {
        schedulePoll();
        return;
    }
    // The pasteboard's reports are the clock: nothing wakes while nobody
    // copies. One look now and one when a pause ends cost nothing and close
    // any gap between the seed and the first report.
    checkSoon();
    m_pauseConnection = connect(&m_settings, &AppSettings::pauseHistoryChanged, this, [this](bool paused) {
        if (!paused) checkSoon();
    });
}

void ClipboardMonitor::prepareInBackground()
{
    // The first question about image types loads every Qt image plugin and
    // its libraries (tens of milliseconds, more under load).
    static std::once_flag started;
    std::call_once(started, [] {
        QThreadPool::globalInstance()->start([] { PasteboardType::isImageType(PasteboardType::png()); });
    });
}

void ClipboardMonitor::stop()
{
    if (!m_running) return;
    m_running = false;
    m_checkQueued = false;
    m_pasteboard.setChangeObserver({});
    disconnect(m_pauseConnection);
}

void ClipboardMonitor::schedulePoll()
{
    m_scheduler.schedule(pollIntervalMs, this, [this, run = m_run] {
        if (!m_running || run != m_run) return;
        poll();
        schedulePoll();
    });
}

void ClipboardMonitor::checkSoon()
{
    // The report may come from inside a read of this very poll: the look
    // itself waits for the next turn.
    if (!m_running || m_checkQueued) return;
    m_checkQueued = true;
    m_scheduler.schedule(0, this, [this, run = m_run] {
        if (!m_running || run != m_run) return;
        m_checkQueued = false;
        poll();
    });
}

void ClipboardMonitor::waitForImageWork()
{
    ImageCaptureQueue::drain();
}

void ClipboardMonitor::cancelImageWork()
{
    ImageCaptureQueue::cancel();
}

void ClipboardMonitor::poll()
{
    const qint64 changeCount = m_pasteboard.changeCount();
    if (changeCount == m_lastChangeCount) return;
    // Remembered before anything else, so a skipped copy is never looked at
    // again (resuming capture does not pick up a copy made while paused).
    m_lastChangeCount = changeCount;
    if (m_settings.pauseHistory()) return;
    m_dropLine.clear();

    const QStringList types = m_pasteboard.types();
    if (types.isEmpty()) {
        logDropped(changeCount, false);
        return;
    }
    // Nothing but the types is read before these decisions, so concealed
    // content never reaches memory.
    if (isMarkedSkip(types)) return;
    const std::optional<RunningApplication> frontmost = m_workspace.frontmostApplication();
    if (isExcluded(frontmost)) return;

    std::optional<Capture> capture = buildItem(types);
    if (!capture || m_pasteboard.readTimedOut()) {
        logDropped(changeCount, true);
        return;
    }
    if (auto* pending = std::get_if<PendingImage>(&*capture)) {
        captureImage(std::move(*pending), frontmost);
        return;
    }
    auto& item = std::get<ClipboardItem>(*capture);
    item.sourceAppBundleID = frontmost ? frontmost->bundleIdentifier : std::nullopt;
    item.sourceAppName = frontmost ? frontmost->localizedName : std::nullopt;
    (*m_receiver)(std::move(item));
}

void ClipboardMonitor::logDropped(qint64 changeCount, bool offeredTypes)
{
    QString line;
    // Asked first: the other answers describe the contents that are gone.
    if (m_pasteboard.changeCount() != changeCount) {
        line = skipped(QStringLiteral("the clipboard owner went away during the transfer"));
    } else if (m_pasteboard.readTimedOut()) {
        line = skipped(QStringLiteral("the clipboard owner did not answer in time"));
    } else if (!m_dropLine.isEmpty()) {
        line = m_dropLine;
    } else {
        switch (m_pasteboard.readFailure()) {
        case Pasteboard::ReadFailure::unreadableTypes:
            line = skipped(QStringLiteral("the clipboard owner's list of types could not be read"));
            break;
        case Pasteboard::ReadFailure::refused:
            line = skipped(QStringLiteral("the clipboard owner refused to hand over the copy"));
            break;
        case Pasteboard::ReadFailure::none:
            // An empty clipboard is no copy.
            if (!offeredTypes) return;
            line = skipped(QStringLiteral("the copy holds nothing Kestrova keeps"));
            break;
        }
    }
    Log::write(line);
}

void ClipboardMonitor::noteDropReason(const QString& reason)
{
    noteDropLine(skipped(reason));
}

void ClipboardMonitor::noteDropLine(const QString& line)
{
    if (m_dropLine.isEmpty()) m_dropLine = line;
}

bool ClipboardMonitor::isMarkedSkip(const QStringList& types) const
{
    if (types.contains(KestrovaConstants::selfMarkerType())) return true;
    if (!m_settings.ignoreConcealed()) return false;
    const QStringList& marked = KestrovaConstants::transientTypes();
    return std::any_of(marked.begin(), marked.end(), [&](const QString& type) { return types.contains(type); });
}

bool ClipboardMonitor::isExcluded(const std::optional<RunningApplication>& frontmost) const
{
    if (!frontmost || !frontmost->bundleIdentifier) return false;
    if (*frontmost->bundleIdentifier == ownBundleIdentifier()) return true;
    // The workspace knows the other names an application goes by: a stored
    // desktop-file id must match every window of that program.
    const QStringList excluded = m_settings.excludedBundleIDs();
    return std::any_of(excluded.begin(), excluded.end(),
                       [&](const QString& name) { return m_workspace.isNamedBy(*frontmost, name); });
}

void ClipboardMonitor::captureImage(PendingImage pending, const std::optional<RunningApplication>& source)
{
    // The poll time, so that the history's date order places the image where
    // it was copied even when a later copy is delivered first.
    ClipboardItem item;
    item.id = pending.id;
    item.kind = ItemKind::image;
    item.createdAt = m_clock.now();
    item.sourceAppBundleID = source ? source->bundleIdentifier : std::nullopt;
    item.sourceAppName = source ? source->localizedName : std::nullopt;

    // The job holds the receiver, never the monitor.
    ImageCaptureQueue::submit(
        [receiver = m_receiver, folder = m_imagesDirectory.isEmpty() ? ImageStorage::directory() : m_imagesDirectory,
         data = std::move(pending.image.data), format = PasteboardType::imageFormat(pending.image.type),
         item = std::move(item)](std::stop_token stop) -> ImageCaptureQueue::MainThreadPart {
            const QString idText = UuidText::format(item.id);
            std::optional<ImageStorage::SaveResult> saved;
            // A PNG that decodes within the limits is kept as offered: a
            // second encoding would cost most of the capture's time.
            if (const std::optional<QImage> image = ImageStorage::readImage(data, idText, format, stop)) {
                saved = format == "png" ? ImageStorage::savePng(data, *image, item.id, folder, stop)
                                        : ImageStorage::saveImage({*image}, item.id, folder, stop);
            }
            // Quitting: the capture is dropped and its files with it, also
            // when the stop came just after the save.
            if (stop.stop_requested()) {
                if (saved) ImageStorage::removeSaved(*saved, folder);
                return {};
            }
            if (!saved) {
                Log::write(QStringLiteral("Kestrova: failed to persist captured image ") + idText);
                return {};
            }
            ClipboardItem finished = item;
            finished.imageFileName = saved->imageFileName;
            finished.thumbFileName = saved->thumbFileName;
            finished.pixelSize = saved->pixelSize;
            finished.byteCount = saved->byteCount;
            // Files nobody will keep a row for are not left behind.
            return [receiver, folder, saved = *saved, finished = std::move(finished)] {
                if (!(*receiver)(finished)) ImageStorage::removeSaved(saved, folder);
            };
        });
}
