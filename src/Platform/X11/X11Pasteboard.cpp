#include "Platform/X11/X11Pasteboard.h"

#include "Platform/X11/MimeTypeMap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

// Another program's selection, read through the private connection; every
// answer is kept in the snapshot.
class X11Pasteboard::SelectionSource final : public MimeSource {
  public:
    explicit SelectionSource(X11Pasteboard& pasteboard) : m_pasteboard(pasteboard) {}

    QStringList formats() override
    {
        Snapshot& snapshot = m_pasteboard.m_snapshot;
        if (snapshot.formats) return *snapshot.formats;
        if (!mayAsk()) return {};
        QByteArrayList names;
        const XcbSelectionReader::Result result = m_pasteboard.m_reader.targets(&names, *snapshot.budget);
        QStringList formats;
        for (const QByteArray& name : names)
            formats.append(QString::fromLatin1(name));
        if (keep(result)) snapshot.formats = formats;
        if (result.status != XcbSelectionReader::Status::ok) note(result, ReadFailure::unreadableTypes);
        return formats;
    }

    std::optional<Read> read(const QString& format, qsizetype maxBytes) override
    {
        Snapshot& snapshot = m_pasteboard.m_snapshot;
        if (const auto it = snapshot.answers.constFind(format); it != snapshot.answers.constEnd()) {
            const Snapshot::Answer& answer = *it;
            if (!answer.read) return std::nullopt;
            if (answer.read->data.size() > maxBytes) return Read{answer.read->data.left(maxBytes), true};
            // A cut answer serves smaller questions only; ask again for more.
            if (!answer.read->truncated || maxBytes <= answer.maxBytes) return answer.read;
        }
        if (!mayAsk()) return std::nullopt;
        const XcbSelectionReader::Result result =
            m_pasteboard.m_reader.convert(format.toLatin1(), maxBytes, *snapshot.budget);
        std::optional<Read> read;
        if (result.status == XcbSelectionReader::Status::ok)
            read = Read{result.data, result.truncated};
        else
            note(result, ReadFailure::refused);
        if (keep(result)) snapshot.answers.insert(format, {read, maxBytes});
        return read;
    }

  private:
    // Starts the copy's budget with its first request; false once the
    // budget is spent (which counts as a time-out) or nobody owns the
    // selection.
    bool mayAsk()
    {
        Snapshot& snapshot = m_pasteboard.m_snapshot;
        if (snapshot.owner == XCB_NONE || snapshot.timedOut) return false;
        if (!snapshot.budget)
            snapshot.budget = QDeadlineTimer(m_pasteboard.m_reader.limits().totalMs, Qt::PreciseTimer);
        if (snapshot.budget->hasExpired()) snapshot.timedOut = true;
        return !snapshot.timedOut;
    }

    // Answers are kept only while they still describe the current contents;
    // a time-out marks the copy that was asked about either way.
    bool keep(const XcbSelectionReader::Result& result)
    {
        Snapshot& snapshot = m_pasteboard.m_snapshot;
        if (result.timedOut) snapshot.timedOut = true;
        return m_pasteboard.m_reader.changes() == snapshot.changes;
    }

    // The first failure of the copy that was not a time-out (which is told
    // apart already).
    void note(const XcbSelectionReader::Result& result, ReadFailure failure)
    {
        Snapshot& snapshot = m_pasteboard.m_snapshot;
        if (!result.timedOut && snapshot.failure == ReadFailure::none) snapshot.failure = failure;
    }

    X11Pasteboard& m_pasteboard;
};

X11Pasteboard::X11Pasteboard(XcbSelectionReader::Limits limits) : m_reader(limits)
{
    if (m_reader.fileDescriptor() < 0) return;
    m_serverNotifier = std::make_unique<QSocketNotifier>(m_reader.fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_serverNotifier.get(), &QSocketNotifier::activated, m_serverNotifier.get(),
                     [this] { m_reader.processEvents(); });
}

void X11Pasteboard::setChangeObserver(std::function<void()> observer)
{
    m_reader.setChangeObserver(std::move(observer));
}

void X11Pasteboard::sync()
{
    const xcb_window_t owner = m_reader.owner();
    if (m_reader.changes() == m_snapshot.changes && owner == m_snapshot.owner) return;
    m_snapshot = Snapshot{};
    m_snapshot.changes = m_reader.changes();
    m_snapshot.owner = owner;
    m_snapshot.ownedHere = XcbClient::isQtWindow(owner);
    m_source.reset();
}

MimeSource& X11Pasteboard::source()
{
    if (!m_source) {
        if (m_snapshot.ownedHere) {
            // Qt agrees that it owns the selection, so mimeData() is our own
            // object and reading it asks nobody over X.
            QClipboard* clipboard = QGuiApplication::clipboard();
            const QMimeData* own = clipboard->ownsClipboard() ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
            m_source = std::make_unique<QMimeDataSource>(own);
        } else {
            m_source = std::make_unique<SelectionSource>(*this);
        }
    }
    return *m_source;
}

qint64 X11Pasteboard::changeCount()
{
    sync();
    return qint64(m_reader.changes());
}

QStringList X11Pasteboard::types()
{
    sync();
    return MimeTypeMap::canonicalTypes(source());
}

std::optional<QByteArray> X11Pasteboard::readData(const QString& type, qsizetype maxBytes)
{
    sync();
    return MimeTypeMap::canonicalData(source(), type, maxBytes);
}

QList<QUrl> X11Pasteboard::fileURLs()
{
    sync();
    return MimeTypeMap::fileURLs(source());
}

void X11Pasteboard::forgetContents()
{
    // Qt deletes the data it held; nothing may point at it any more.
    m_snapshot = Snapshot{};
    m_source.reset();
}

bool X11Pasteboard::offer(QMimeData* data)
{
    forgetContents();
    advanceQtTime();
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    return XcbClient::isQtWindow(m_reader.owner());
}

void X11Pasteboard::advanceQtTime()
{
    // Qt's xcb plugin offers this for exactly this purpose (it only ever
    // moves Qt's time forward).
    using SetAppTime = void (*)(QScreen*, xcb_timestamp_t);
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!native || !screen) return;
    // Resource functions come type-erased; void (*)() is the neutral stop.
    const auto setAppTime = reinterpret_cast<SetAppTime>(
        reinterpret_cast<void (*)()>(native->nativeResourceFunctionForScreen("setapptime")));
    if (!setAppTime) return;
    if (const std::optional<xcb_timestamp_t> now = m_reader.serverTime()) setAppTime(screen, *now);
}

void X11Pasteboard::clear()
{
    offer(new QMimeData);
}

bool X11Pasteboard::write(const QList<PasteboardItem>& items)
{
    return offer(MimeTypeMap::mimeData(items).release());
}
