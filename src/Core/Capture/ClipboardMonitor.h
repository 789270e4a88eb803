#pragma once
#include "Core/Clock.h"
#include "Core/Models/ClipboardItem.h"
#include "Core/Scheduler.h"
#include "Platform/Pasteboard.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppSettings;
class Workspace;
struct RunningApplication;

// Watches the clipboard and turns every new copy made in another program into
// a ClipboardItem, handed to the delivery function on the main thread.
//
// The monitor compares the pasteboard's change count on the next main-loop
// turn after the pasteboard reports a change (an X server with XFixes
// announces every new owner), once after start and once when a pause ends;
// nothing else wakes it while nobody copies. Where the pasteboard announces
// no changes it compares the count every 150 ms instead. A new count is
// remembered at once, so a copy is never taken twice; then the copy is
// skipped when capture is paused, when Kestrova wrote it (the self marker),
// when it is concealed or transient and the ignore-concealed setting is on,
// or when Kestrova or an excluded application is frontmost. A copy that
// cannot be read (its owner ran out of time, refused, went away, or offered
// nothing usable) is skipped with a log line that names the case. Otherwise
// it becomes a file, colour, image, link, rich-text or text item, in that
// precedence, with text cut at 4 MiB of UTF-8 and RTF and HTML dropped above
// 1 MiB each.
//
// Images are decoded, encoded and written on the process's image-capture
// thread (ImageCaptureQueue); their createdAt is the poll time. The finished
// item comes back on the main thread and is delivered while the delivery
// context lives, also after the monitor was stopped or destroyed (else its
// files are removed). At quit the shell calls cancelImageWork() before it
// destroys the delivery context.
//
// Main thread only.
class ClipboardMonitor : public QObject {
    Q_OBJECT

  public:
    using Delivery = std::function<void(ClipboardItem)>;

    static constexpr int pollIntervalMs = 150;
    // The application id of Kestrova itself, as the workspace reports it.
    static const QString& ownBundleIdentifier();

    // deliveryContext: nothing is delivered once it is destroyed (null: no
    // such guard). Every reference must outlive the monitor.
    ClipboardMonitor(AppSettings& settings, Pasteboard& pasteboard, Workspace& workspace, Delivery deliver,
                     QObject* deliveryContext, Clock& clock = SystemClock::shared(),
                     Scheduler& scheduler = MainQueueScheduler::shared(), QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Seeds the change count with the current one (what is on the clipboard
    // now is never captured) and starts looking; nothing when running.
    void start();
    // Loads on a pool thread what the first look at the clipboard would
    // otherwise load on the main thread (Qt's image plugins). The shell
    // calls it first thing at launch; start() calls it too; once per process.
    static void prepareInBackground();
    // Stops looking. Image work in flight still finishes and is delivered.
    void stop();
    bool isRunning() const { return m_running; }

    // One look at the clipboard; the poll and the pasteboard's reports call
    // it, tests call it directly.
    void poll();

    // The folder captured images are written to; empty (the default) means
    // ImageStorage's own folder.
    void setImagesDirectory(const QString& folder) { m_imagesDirectory = folder; }

    // Waits for every image capture handed to the image thread so far and
    // delivers the results (to receivers that still exist).
    static void waitForImageWork();
    // At quit: captures not yet started are dropped, the running one stops
    // at its next block of data and leaves no file behind; those already
    // finished are delivered.
    static void cancelImageWork();

  private:
    struct PendingImage {
        PasteboardImage image;
        QUuid id;
    };
    using Capture = std::variant<ClipboardItem, PendingImage>;
    // Where finished items go; shared with image work in flight, read on the
    // main thread only.
    struct Receiver {
        Delivery deliver;
        QPointer<QObject> context;
        bool guarded = false;
        // False when the context is gone and nothing was delivered.
        bool operator()(ClipboardItem item) const;
    };
    // What one capture reads of RTF and HTML: at most one byte past the
    // limit, enough to tell whether the data may be stored.
    struct RichText {
        std::optional<QByteArray> rtf;
        std::optional<QByteArray> html;
        bool present() const { return rtf || html; }
    };

    // Logs why the copy seen at changeCount gave no item (or, when a read of
    // it ran out of time, none that is whole): the case, never the content.
    // Nothing for an empty clipboard (no types offered, no failure).
    void logDropped(qint64 changeCount, bool offeredTypes);
    // What made this capture give no item, when the pasteboard had it but it
    // was no use; the first one counts. The line is "Kestrova: " + reason +
    // "; copy skipped", or a whole line of its own.
    void noteDropReason(const QString& reason);
    void noteDropLine(const QString& line);
    // Kestrova's own write, or concealed or transient content to ignore.
    bool isMarkedSkip(const QStringList& types) const;
    // Kestrova itself or an excluded application is frontmost.
    bool isExcluded(const std::optional<RunningApplication>& frontmost) const;
    void captureImage(PendingImage pending, const std::optional<RunningApplication>& source);
    // The next poll, one interval from now, while this run lasts (only where
    // the pasteboard announces no changes).
    void schedulePoll();
    // One look on the next turn, however many reports come before it.
    void checkSoon();

    std::optional<Capture> buildItem(const QStringList& types);
    // tooLarge: set when the files' paths are over the text limit; the copy
    // is then dropped whole.
    std::optional<ClipboardItem> fileItem(const QUuid& id, bool& tooLarge);
    std::optional<ClipboardItem> colorItem(const QStringList& types, const QUuid& id);
    std::optional<ClipboardItem> textItem(const QString& raw, const QUuid& id, std::optional<RichText>& rich);
    std::optional<QString> readString(std::optional<QString> plain);
    // Read once per capture, when first needed.
    const RichText& richText(std::optional<RichText>& cache);

    AppSettings& m_settings;
    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::shared_ptr<const Receiver> m_receiver;
    bool m_running = false;
    bool m_checkQueued = false;
    // Counts start() calls: what a stopped run scheduled does nothing.
    quint64 m_run = 0;
    qint64 m_lastChangeCount = 0;
    QString m_imagesDirectory;
    QString m_dropLine; // of the capture being built
    QMetaObject::Connection m_pauseConnection;
};
