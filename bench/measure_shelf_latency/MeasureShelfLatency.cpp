// Measures the shelf end to end on an X server of its own (Xvfb + openbox).
//   measure_shelf_latency [ROUNDS]
//       from the hot key to the shelf's window mapped, and from Return in
//       the shelf to the text arriving in a helper window that pastes as an
//       application does; the median of ten rounds of each
//   measure_shelf_latency typing [ROUNDS]
//       a word typed into the search row of the shelf just opened, whose
//       results keep the selected card in sight but not in its place: from
//       the first key to the first and to the last change of the rail's
//       pixels
// KESTROVA_BINARY in the environment names another build of the program.
#include "MeasuredProgram.h"
#include "support/PrivateXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

using MeasuredProgram::median;
using MeasuredProgram::Program;

const char* const copiedText = "measured copy";

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::usleep(200);
    }
    return true;
}

// The program's home, with the hot key Ctrl+Alt+V.
class Home : public MeasuredProgram::Home {
  public:
    Home()
        : MeasuredProgram::Home(
              "[General]\ndidShowWelcome=true\nkestrova.hotkeyKeyCode=9\nkestrova.hotkeyModifiers=2304\n")
    {
    }
    // The copy is in the history.
    bool holds(const char* text) const
    {
        const QByteArray path = QFile::encodeName(database());
        sqlite3* db = nullptr;
        int count = 0;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM items WHERE plain_text = ?", -1, &statement, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(statement, 1, text, -1, SQLITE_STATIC);
                if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count > 0;
    }
};

// Keys pressed and windows watched from this process: the moment of the press is known.
class XClient {
  public:
    explicit XClient(const QByteArray& display) : m_display(XOpenDisplay(display.constData())) {}
    ~XClient()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    void chord(std::initializer_list<const char*> keysyms)
    {
        for (const char* name : keysyms)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XStringToKeysym(name)), True, CurrentTime);
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XStringToKeysym(*it)), False, CurrentTime);
        XFlush(m_display);
    }
    void type(const char* word)
    {
        for (const char* c = word; *c; ++c) {
            const char name[] = {*c, 0};
            chord({name});
        }
    }
    // The pointer out of the way, so that no card is hovered.
    void parkPointer()
    {
        XTestFakeMotionEvent(m_display, -1, 0, 0, CurrentTime);
        XFlush(m_display);
    }
    // The pixels of the window from row `top` down.
    QByteArray grab(Window window, int top)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.height <= top) return {};
        XImage* image = XGetImage(m_display, window, 0, top, attributes.width, attributes.height - top, AllPlanes,
                                  ZPixmap);
        if (!image) return {};
        QByteArray pixels(image->data, qsizetype(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return pixels;
    }
    // A client window with that title, mapped or not; 0 when there is none.
    Window find(const char* title) { return find(DefaultRootWindow(m_display), title); }
    bool isViewable(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }
    Window activeWindow()
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &remaining, &data) == Success &&
            data && count == 1)
            active = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return active;
    }

  private:
    Window find(Window window, const char* title)
    {
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) && name) {
            const bool same = std::strcmp(name, title) == 0;
            XFree(name);
            if (same) return window;
        }
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i)
                found = find(children[i], title);
            if (children) XFree(children);
        }
        return found;
    }

    Display* m_display;
};

int fail(const char* why)
{
    std::fprintf(stderr, "measure_shelf_latency: %s\n", why);
    return 1;
}

// Another program copies the text, with no window in front, and keeps the
// clipboard until the next copy.
std::unique_ptr<Program> copy(const char* text, const Home& home, const QProcessEnvironment& environment)
{
    auto owner = std::make_unique<Program>(
        QStringLiteral("xclip"), QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")},
        environment, QProcess::nullDevice());
    owner->process().write(text);
    owner->process().waitForBytesWritten(5000);
    owner->process().closeWriteChannel();
    if (!waitUntil([&] { return home.holds(text); }, 10000)) return nullptr;
    return owner;
}

// Every prefix of "plan" puts the five copies that start with it first, the
// newest copy, which stays selected, sixth (in sight, but not where it was),
// and twenty older ones that name a plan further in after it, so that the
// rail can scroll.
int measureTyping(int rounds, const Home& home, const QProcessEnvironment& environment, XClient& screen)
{
    QByteArrayList texts;
    for (int i = 20; i > 0; --i)
        texts << QByteArrayLiteral("item ") + QByteArray::number(i) + QByteArrayLiteral(" for the second plan");
    for (int i = 5; i > 0; --i)
        texts << QByteArrayLiteral("plan ") + QByteArray::number(i);
    texts << QByteArrayLiteral("note: the plan");
    std::unique_ptr<Program> owner;
    for (const QByteArray& text : texts) {
        owner.reset();
        owner = copy(text.constData(), home, environment);
        if (!owner) return fail("a copy was not captured");
    }
    // Below the header and the search row, whose caret blinks.
    constexpr int railTop = 110;
    std::vector<double> firsts, lasts;
    Window shelf = 0;
    for (int round = 0; round < rounds; ++round) {
        screen.parkPointer();
        screen.chord({"Control_L", "Alt_L", "v"});
        if (!waitUntil(
                [&] {
                    if (!shelf) shelf = screen.find("Kestrova Shelf");
                    return shelf && screen.isViewable(shelf) && screen.activeWindow() == shelf;
                },
                5000))
            return fail("the shelf did not open");
        // Settled: nothing on the rail has moved for half a second.
        QByteArray frame;
        auto settle = [&] {
            frame = screen.grab(shelf, railTop);
            QElapsedTimer still;
            still.start();
            while (still.elapsed() < 500) {
                QByteArray next = screen.grab(shelf, railTop);
                if (next != frame) frame = std::move(next), still.restart();
            }
        };
        // The search row is opened first, once the shelf has slid in: its
        // coming moves the rail down, an animation of its own. A key pressed
        // before the shelf has the focus is lost, so it is pressed until the
        // rail moves.
        settle();
        bool revealed = false;
        for (int attempt = 0; attempt < 5 && !revealed; ++attempt) {
            screen.chord({"Control_L", "f"});
            revealed = waitUntil([&] { return screen.grab(shelf, railTop) != frame; }, 1000);
        }
        if (!revealed) return fail("the search row did not open");
        settle();

        QElapsedTimer clock;
        clock.start();
        screen.type("plan");
        double first = -1, last = -1;
        // Every change within a second of the first key.
        while (clock.elapsed() < 1000) {
            QByteArray next = screen.grab(shelf, railTop);
            if (next == frame) continue;
            frame = std::move(next);
            last = clock.nsecsElapsed() / 1e6;
            if (first < 0) first = last;
        }
        if (first < 0) return fail("the rail did not change");
        firsts.push_back(first);
        lasts.push_back(last);
        // The first Escape empties the search, the next hides the shelf.
        for (int escapes = 0; escapes < 3 && screen.isViewable(shelf); ++escapes) {
            screen.chord({"Escape"});
            waitUntil([&] { return !screen.isViewable(shelf); }, 1000);
        }
        if (screen.isViewable(shelf)) return fail("the shelf did not hide");
    }
    MeasuredProgram::printSpread("first key to results on the rail", firsts);
    MeasuredProgram::printSpread("first key to the rail's last change", lasts);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const bool typing = argc > 1 && std::strcmp(argv[1], "typing") == 0;
    const int roundsArgument = typing ? 2 : 1;
    const int rounds = argc > roundsArgument ? std::max(1, std::atoi(argv[roundsArgument])) : 10;

    // Typing needs the width of a real screen: the selected card stays in sight.
    PrivateXServer server({.windowManager = true, .screen = typing ? QSize(1920, 1080) : QSize(640, 480)});
    if (!server.isRunning()) return fail("Xvfb did not start");
    Home home;
    const QProcessEnvironment environment = home.environment(server.displayName());
    XClient screen(server.displayName());
    if (!screen.isOpen()) return fail("cannot open the display");

    // The program's log goes to a file, read until the hot key is registered.
    const QString log = home.path() + QStringLiteral("/kestrova.log");
    const Program kestrova(MeasuredProgram::binary(), {}, environment, log);
    auto logged = [&](const char* line) {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(line);
    };
    if (!waitUntil([&] { return logged("Running without an update feed"); }, 20000)) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s", file.readAll().constData());
        return fail("the program did not start");
    }

    if (typing) return measureTyping(rounds, home, environment, screen);

    const std::unique_ptr<Program> owner = copy(copiedText, home, environment);
    if (!owner) return fail("the copy was not captured");

    Program target(QStringLiteral(PASTE_TARGET_BINARY), {QStringLiteral("--read-clipboard")}, environment);
    const QByteArray ready = target.waitForLine("READY", 10000);
    if (ready.isEmpty()) return fail("the paste target did not start");
    const Window targetWindow = ready.split(' ').value(1).toULong();
    if (!waitUntil([&] { return screen.activeWindow() == targetWindow; }, 10000))
        return fail("the paste target is not in front");

    std::vector<double> opens, pastes;
    Window shelf = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        screen.chord({"Control_L", "Alt_L", "v"});
        if (!waitUntil(
                [&] {
                    if (!shelf) shelf = screen.find("Kestrova Shelf");
                    return shelf && screen.isViewable(shelf);
                },
                5000))
            return fail("the shelf did not open");
        opens.push_back(clock.nsecsElapsed() / 1e6);
        // Return once the shelf has the keyboard and its slide has ended.
        if (!waitUntil([&] { return screen.activeWindow() == shelf; }, 5000)) return fail("the shelf has no focus");
        QThread::msleep(300);

        clock.restart();
        screen.chord({"Return"});
        const QByteArray paste = target.waitForLine("PASTE ", 5000);
        pastes.push_back(clock.nsecsElapsed() / 1e6);
        if (QUrl::fromPercentEncoding(paste.split(' ').value(2)) != QLatin1String(copiedText))
            return fail("the target received something else");
        if (!waitUntil([&] { return !screen.isViewable(shelf) && screen.activeWindow() == targetWindow; }, 5000))
            return fail("the shelf did not hide");
    }
    std::printf("hot key to shelf mapped: median %.1f ms (first %.1f ms), %d rounds\n", median(opens), opens.front(),
                rounds);
    std::printf("Return to text in the target: median %.1f ms, %d rounds\n", median(pastes), rounds);
    return 0;
}
