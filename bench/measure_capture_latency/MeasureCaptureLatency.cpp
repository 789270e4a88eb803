// Measures capture end to end on an X server of its own: from another
// program taking the CLIPBOARD to the copy's row in the program's database,
// as a user would find it in the history.
//   measure_capture_latency text [ROUNDS]
//       short texts copied by this process (it owns CLIPBOARD as xclip
//       does), at varied moments; prints the median, the least and the most
//   measure_capture_latency launch HISTORY_DIR [LAUNCHES]
//       the program started over a copy of HISTORY_DIR's kestrova.sqlite3
//       (written by "kestrova_bench --history-store-write DIR"), while this
//       process copies a new text every 10 ms from the start on; prints when
//       the hot key was ready and when the first copy was stored
//   measure_capture_latency image [ROUNDS] [WIDTH HEIGHT]
//       a photo-like PNG (4000 x 3000 unless given) offered as image/png by
//       clipboard_owner; from its READY to the image's row
//   measure_capture_latency bigtext [ROUNDS] [LINES] [HISTORY_DIR]
//       a 4 MiB text (one line, or LINES lines) copied by starting
//       "xclip -i -selection clipboard FILE", into an empty history or a
//       copy of HISTORY_DIR's; from xclip's start and from the owner change
//       to the text's row. Then xclip's own hand-over of the same files to
//       "xclip -o" as the floor: from xclip -i's start to xclip -o's end,
//       and xclip -o alone with the owner in place.
// KESTROVA_BINARY in the environment names another build of the program.
#include "BenchImages.h"
#include "MeasuredProgram.h"
#include "support/PrivateXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

using MeasuredProgram::median;
using MeasuredProgram::printSpread;
using MeasuredProgram::Program;

int fail(const char* why)
{
    std::fprintf(stderr, "measure_capture_latency: %s\n", why);
    return 1;
}

// The program's home, with a look at the newest row of its history.
class Home : public MeasuredProgram::Home {
  public:
    Home() : MeasuredProgram::Home("[General]\ndidShowWelcome=true\n") {}
    ~Home()
    {
        if (m_db) sqlite3_finalize(m_newest), sqlite3_finalize(m_newestId), sqlite3_close(m_db);
    }

    struct Row {
        QByteArray id, kind, text, createdAt;
        bool operator==(const Row&) const = default;
    };
    // The newest row of the history (read through the created_at index, so
    // a poll costs little even at 100,000 items).
    Row newest()
    {
        if (!open()) return {};
        Row row;
        if (sqlite3_step(m_newest) == SQLITE_ROW) {
            auto column = [&](int i) {
                return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_newest, i)),
                                  sqlite3_column_bytes(m_newest, i));
            };
            row = {column(0), column(1), column(2), column(3)};
        }
        sqlite3_reset(m_newest);
        return row;
    }
    // The newest row's id alone: a poll that copies no large text.
    QByteArray newestId()
    {
        if (!open()) return {};
        QByteArray id;
        if (sqlite3_step(m_newestId) == SQLITE_ROW)
            id = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_newestId, 0)),
                            sqlite3_column_bytes(m_newestId, 0));
        sqlite3_reset(m_newestId);
        return id;
    }

  private:
    bool open()
    {
        if (!m_db) {
            if (!QFile::exists(database())) return false;
            if (sqlite3_open_v2(QFile::encodeName(database()).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
                    SQLITE_OK ||
                sqlite3_prepare_v2(
                    m_db, "SELECT id, kind, plain_text, created_at FROM items ORDER BY created_at DESC LIMIT 1", -1,
                    &m_newest, nullptr) != SQLITE_OK ||
                sqlite3_prepare_v2(m_db, "SELECT id FROM items ORDER BY created_at DESC LIMIT 1", -1, &m_newestId,
                                   nullptr) != SQLITE_OK) {
                sqlite3_finalize(m_newest);
                sqlite3_close(m_db);
                m_db = nullptr;
                m_newest = nullptr;
                return false;
            }
        }
        return true;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_newest = nullptr;
    sqlite3_stmt* m_newestId = nullptr;
};

// Owns CLIPBOARD from this process and answers for a UTF-8 text, so the
// moment of each copy is known exactly.
class TextOwner {
  public:
    explicit TextOwner(const QByteArray& display) : m_display(XOpenDisplay(display.constData()))
    {
        if (!m_display) return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_mimeUtf8 = XInternAtom(m_display, "text/plain;charset=utf-8", False);
    }
    ~TextOwner()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }

    void copy(const QByteArray& text)
    {
        m_text = text;
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XFlush(m_display);
    }
    // Answers the requests that came in.
    void serve()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != SelectionRequest) continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = request.property ? request.property : request.target;
            if (request.target == m_targets) {
                const Atom offered[] = {m_targets, m_utf8, m_mimeUtf8};
                XChangeProperty(m_display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 3);
            } else if (request.target == m_utf8 || request.target == m_mimeUtf8) {
                XChangeProperty(m_display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.constData()), int(m_text.size()));
            } else {
                reply.property = None;
            }
            XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(m_display);
        }
    }

  private:
    Display* m_display;
    Window m_window = 0;
    Atom m_clipboard = 0, m_targets = 0, m_utf8 = 0, m_mimeUtf8 = 0;
    QByteArray m_text;
};

// The program's log, for a measurement that failed.
int failWithLog(const QString& log, const char* why)
{
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s", file.readAll().constData());
    return fail(why);
}

bool logged(const QString& log, const char* line)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(line);
}

const char* const readyLine = "Running without an update feed";

// Waits for the program's hot key and update check, the end of its launch.
bool waitForLaunch(const QString& log, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!logged(log, readyLine)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(2);
    }
    return true;
}

int measureText(int rounds)
{
    PrivateXServer server;
    if (!server.isRunning()) return fail("Xvfb did not start");
    Home home;
    TextOwner owner(server.displayName());
    if (!owner.isOpen()) return fail("cannot open the display");
    const QString log = home.path() + QStringLiteral("/kestrova.log");
    const Program kestrova(MeasuredProgram::binary(), {}, home.environment(server.displayName()), log);
    if (!waitForLaunch(log, 20000)) return fail("the program did not start");
    QThread::msleep(500);

    std::vector<double> delays;
    for (int round = 0; round < rounds; ++round) {
        // Copies fall at every phase of a 150 ms poll.
        QThread::msleep(100 + (round * 37) % 150);
        const QByteArray text = "capture probe " + QByteArray::number(round);
        QElapsedTimer clock;
        clock.start();
        owner.copy(text);
        while (home.newest().text != text) {
            owner.serve();
            if (clock.elapsed() > 5000) return failWithLog(log, "a copy was not captured");
            QThread::usleep(250);
        }
        delays.push_back(clock.nsecsElapsed() / 1e6);
    }
    printSpread("copy to stored", delays, "copies");
    return 0;
}

int measureLaunch(const QString& historyDirectory, int launches)
{
    const QString history = historyDirectory + QStringLiteral("/kestrova.sqlite3");
    if (!QFile::exists(history)) return fail("no kestrova.sqlite3 in the history folder");
    std::vector<double> ready, captured;
    for (int launch = 0; launch < launches; ++launch) {
        PrivateXServer server;
        if (!server.isRunning()) return fail("Xvfb did not start");
        Home home;
        if (!QFile::copy(history, home.database())) return fail("cannot copy the history");
        if (QFile::exists(historyDirectory + QStringLiteral("/Images")))
            QDir().mkpath(home.path() + QStringLiteral("/data/Kestrova/Images"));
        TextOwner owner(server.displayName());
        if (!owner.isOpen()) return fail("cannot open the display");
        const QString log = home.path() + QStringLiteral("/kestrova.log");
        // Read the copied history once, so that the launch does not pay for
        // pages this process wrote a moment ago.
        home.newest();

        QElapsedTimer clock;
        clock.start();
        const Program kestrova(MeasuredProgram::binary(), {}, home.environment(server.displayName()), log);
        double readyMs = -1;
        qint64 nextCopyMs = 0;
        int copy = 0;
        while (true) {
            if (clock.elapsed() >= nextCopyMs) {
                owner.copy("launch probe " + QByteArray::number(copy++));
                nextCopyMs += 10;
            }
            owner.serve();
            if (readyMs < 0 && logged(log, readyLine)) readyMs = clock.nsecsElapsed() / 1e6;
            if (home.newest().text.startsWith("launch probe")) break;
            if (clock.elapsed() > 30000) return failWithLog(log, "no copy was captured");
            QThread::usleep(250);
        }
        captured.push_back(clock.nsecsElapsed() / 1e6);
        if (readyMs < 0 && waitForLaunch(log, 5000)) readyMs = clock.nsecsElapsed() / 1e6;
        ready.push_back(readyMs);
        std::printf("launch %d: hot key ready %.0f ms, first copy stored %.0f ms after the start\n", launch + 1,
                    readyMs, captured.back());
    }
    std::printf("launch to first copy stored: median %.0f ms (hot key ready: median %.0f ms), %d launches\n",
                median(captured), median(ready), launches);
    return 0;
}

int measureImage(int rounds, int width, int height)
{
    PrivateXServer server;
    if (!server.isRunning()) return fail("Xvfb did not start");
    Home home;
    // Each copy a different picture: the same one again would only refresh
    // the newest item. Encoded as a Qt program offers it (zlib's default).
    const QImage photo = BenchImages::photoLikeImage(width, height);
    QStringList pngs;
    for (int round = 0; round < rounds; ++round) {
        // A patch of its own, so that no two PNGs are of one length either
        // (the history takes images of one size and length for the same).
        QImage picture = photo;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64 * (round + 1); ++x)
                picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 13 + round) % 256, round * 40));
        pngs.append(home.path() + QStringLiteral("/photo%1.png").arg(round));
        if (!QImageWriter(pngs.last(), "png").write(picture)) return fail("cannot write the PNG");
    }
    const QString log = home.path() + QStringLiteral("/kestrova.log");
    const QProcessEnvironment environment = home.environment(server.displayName());
    const Program kestrova(MeasuredProgram::binary(), {}, environment, log);
    if (!waitForLaunch(log, 20000)) return fail("the program did not start");
    QThread::msleep(500);

    std::vector<double> delays;
    for (int round = 0; round < rounds; ++round) {
        const Home::Row before = home.newest();
        Program owner(QStringLiteral(CLIPBOARD_OWNER_BINARY), {QStringLiteral("image-file"), pngs[round]}, environment);
        QElapsedTimer clock;
        const QDeadlineTimer deadline(20000);
        while (!clock.isValid()) {
            if (deadline.hasExpired()) return fail("the owner did not start");
            owner.process().waitForReadyRead(1);
            while (owner.process().canReadLine())
                if (owner.process().readLine().startsWith("READY")) clock.start();
        }
        while (true) {
            const Home::Row row = home.newest();
            if (row != before && row.kind == "image") break;
            if (clock.elapsed() > 30000) return failWithLog(log, "the image was not captured");
            QThread::usleep(500);
        }
        delays.push_back(clock.nsecsElapsed() / 1e6);
        std::printf("image %d: %.0f ms\n", round + 1, delays.back());
    }
    std::printf("%d x %d PNG (%lld bytes) copy to stored: median %.0f ms, %d copies\n", width, height,
                static_cast<long long>(QFile(pngs[0]).size()), median(delays), rounds);
    return 0;
}

// A 4 MiB text of words (its first word tells the rounds apart), on one
// line or cut into the given number of lines.
QByteArray bigText(int round, int lines)
{
    constexpr qsizetype size = 4 * 1024 * 1024;
    static const char* const words[] = {"clipboard", "history", "of",       "the", "copy", "kept", "a",      "and",
                                        "window",    "text",    "searched", "row", "to",   "in",   "server", "owner"};
    QByteArray text = "round" + QByteArray::number(round);
    text.reserve(size + 16);
    quint32 state = 12345u + quint32(round);
    while (text.size() < size) {
        state = state * 1664525u + 1013904223u;
        text += ' ';
        text += words[(state >> 16) % 16];
    }
    text.truncate(size);
    if (text.endsWith(' ')) text.back() = 'x';
    if (lines > 1) {
        // A line break in place of the first space past each step.
        const qsizetype step = size / lines;
        for (int line = 1; line < lines; ++line) {
            const qsizetype at = text.indexOf(' ', line * step);
            if (at < 0) break;
            text[at] = '\n';
        }
    }
    return text;
}

// Starts "xclip -i -selection clipboard FILE"; xclip takes the selection,
// forks and serves it from the child until another program takes it.
void startXclipIn(QProcess& xclip, const QProcessEnvironment& environment, const QString& file)
{
    xclip.setProcessEnvironment(environment);
    xclip.setStandardInputFile(QProcess::nullDevice());
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard"), file});
}

// Asks the server for the CLIPBOARD's owner, to see when a copy is made.
class OwnerWatch {
  public:
    explicit OwnerWatch(const QByteArray& display) : m_display(XOpenDisplay(display.constData()))
    {
        if (m_display) m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    }
    ~OwnerWatch()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    Window owner() const { return XGetSelectionOwner(m_display, m_clipboard); }

  private:
    Display* m_display;
    Atom m_clipboard = 0;
};

int measureBigText(int rounds, int lines, const QString& historyDirectory)
{
    Home home;
    if (!historyDirectory.isEmpty() &&
        !QFile::copy(historyDirectory + QStringLiteral("/kestrova.sqlite3"), home.database()))
        return fail("cannot copy the history");
    QStringList files;
    for (int round = 0; round < rounds; ++round) {
        files.append(home.path() + QStringLiteral("/text%1.txt").arg(round));
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(bigText(round, lines)) != 4 * 1024 * 1024)
            return fail("cannot write the text");
    }
    std::printf("a 4 MiB text of %d line(s), copied with xclip -i, %s\n", lines,
                historyDirectory.isEmpty() ? "empty history" : "over the given history");
    {
        PrivateXServer server;
        if (!server.isRunning()) return fail("Xvfb did not start");
        OwnerWatch watch(server.displayName());
        if (!watch.isOpen()) return fail("cannot open the display");
        const QString log = home.path() + QStringLiteral("/kestrova.log");
        const QProcessEnvironment environment = home.environment(server.displayName());
        const Program kestrova(MeasuredProgram::binary(), {}, environment, log);
        if (!waitForLaunch(log, 30000)) return fail("the program did not start");
        // Past the search's warm-up over a loaded history.
        QThread::msleep(historyDirectory.isEmpty() ? 500 : 3000);

        std::vector<double> fromStart, fromOwner;
        for (int round = 0; round < rounds; ++round) {
            const QByteArray before = home.newestId();
            const Window ownerBefore = watch.owner();
            QProcess xclip;
            QElapsedTimer clock;
            clock.start();
            startXclipIn(xclip, environment, files[round]);
            double ownerMs = -1;
            while (true) {
                if (ownerMs < 0 && watch.owner() != ownerBefore) ownerMs = clock.nsecsElapsed() / 1e6;
                if (home.newestId() != before) break;
                if (clock.elapsed() > 20000) return failWithLog(log, "the text was not captured");
                QThread::usleep(250);
            }
            const double rowMs = clock.nsecsElapsed() / 1e6;
            QFile file(files[round]);
            if (!file.open(QIODevice::ReadOnly) || home.newest().text != file.readAll())
                return failWithLog(log, "the row does not hold the copied text");
            fromStart.push_back(rowMs);
            fromOwner.push_back(rowMs - ownerMs);
            std::printf("round %d: owner %.1f ms, row %.1f ms after xclip's start\n", round + 1, ownerMs, rowMs);
            xclip.waitForFinished(5000);
            QThread::msleep(300);
        }
        printSpread("xclip -i start to stored", fromStart);
        printSpread("owner change to stored", fromOwner);
        // A skipped copy that a later look took explains a slow round.
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.contains("skipped") || line.contains("failed")) std::printf("program: %s\n", line.constData());
        }
    }

    // The floor: xclip handing the same files to xclip -o, on a server of
    // its own without the program.
    PrivateXServer server;
    if (!server.isRunning()) return fail("Xvfb did not start");
    OwnerWatch watch(server.displayName());
    const QProcessEnvironment environment = home.environment(server.displayName());
    std::vector<double> handOver, outAlone;
    for (int round = 0; round < rounds; ++round) {
        const Window ownerBefore = watch.owner();
        QProcess xclip;
        QElapsedTimer clock;
        clock.start();
        startXclipIn(xclip, environment, files[round]);
        while (watch.owner() == ownerBefore) {
            if (clock.elapsed() > 20000) return fail("xclip did not take the selection");
            QThread::usleep(250);
        }
        QProcess out;
        out.setProcessEnvironment(environment);
        out.setStandardOutputFile(QProcess::nullDevice());
        const qint64 outStart = clock.nsecsElapsed();
        out.start(QStringLiteral("xclip"),
                  {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!out.waitForFinished(20000) || out.exitCode() != 0) return fail("xclip -o failed");
        handOver.push_back(clock.nsecsElapsed() / 1e6);
        outAlone.push_back((clock.nsecsElapsed() - outStart) / 1e6);
        xclip.waitForFinished(5000);
        QThread::msleep(300);
    }
    printSpread("floor: xclip -i start to xclip -o done", handOver);
    printSpread("floor: xclip -o alone", outAlone);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("text"))
        return measureText(std::max(1, arguments.value(1, QStringLiteral("40")).toInt()));
    if (mode == QLatin1String("launch") && arguments.size() >= 2)
        return measureLaunch(arguments.value(1), std::max(1, arguments.value(2, QStringLiteral("5")).toInt()));
    if (mode == QLatin1String("image"))
        return measureImage(std::max(1, arguments.value(1, QStringLiteral("5")).toInt()),
                            arguments.value(2, QStringLiteral("4000")).toInt(),
                            arguments.value(3, QStringLiteral("3000")).toInt());
    if (mode == QLatin1String("bigtext"))
        return measureBigText(std::max(1, arguments.value(1, QStringLiteral("9")).toInt()),
                              std::max(1, arguments.value(2, QStringLiteral("1")).toInt()), arguments.value(3));
    std::fprintf(stderr, "usage: measure_capture_latency text [ROUNDS] | launch HISTORY_DIR [LAUNCHES] | image "
                         "[ROUNDS] [WIDTH HEIGHT] | bigtext [ROUNDS] [LINES] [HISTORY_DIR]\n");
    return 2;
}
