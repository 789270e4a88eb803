// Copy and paste on a real X server: other programs read what Kestrova
// wrote, and the application pasted into receives exactly Ctrl+V (a
// terminal Ctrl+Shift+V), or nothing once its window is gone.
#include "Core/Paste/PasteService.h"
#include "Core/Scheduler.h"
#include "Core/Store/ImageStorage.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/PasteboardCodec.h"
#include "Platform/X11/BuildCodeIdentity.h"
#include "Platform/X11/X11AccessibilityTrust.h"
#include "Platform/X11/X11KeystrokeSender.h"
#include "Platform/X11/X11Pasteboard.h"
#include "Platform/X11/X11Workspace.h"
#include "X11TestSupport.h"
#include "support/FakePasteContext.h"
#include "support/PastePrinters.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace X11TestSupport;

namespace {

// Only the id and kind are set; the id is a fresh random UUID, so no two items made here share
// one, and each test fills in the content fields for its kind.
ClipboardItem makeItem(ItemKind kind)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    return item;
}

// Reads the TARGETS list from the current clipboard owner through readClipboard and splits it on
// newlines, giving one type name per entry, which callers then check with contains.
QList<QByteArray> offeredTargets()
{
    return readClipboard(QStringLiteral("TARGETS")).output.split('\n');
}

// The key lines a paste_target printed so far.
QStringList keyLines(RunningProgram& target)
{
    // Keeps only the lines starting with "press " or "release ", so the READY line and any other
    // output from the helper is dropped, and the key events stay in the order printed.
    QStringList keys;
    for (const QString& line : target.lines()) {
        if (line.startsWith(QLatin1String("press ")) || line.startsWith(QLatin1String("release "))) keys.append(line);
    }
    return keys;
}

// Each line is a key name and the modifier state the helper printed for that event. X reports the
// state as it was before the event, so Control_L's press shows 0 and its release shows 4
// (ControlMask) because Control was still down.
const QStringList ctrlV{QStringLiteral("press Control_L 0"), QStringLiteral("press v 4"), QStringLiteral("release v 4"),
                        QStringLiteral("release Control_L 4")};
// State 5 is ControlMask and ShiftMask.
const QStringList ctrlShiftV{QStringLiteral("press Control_L 0"), QStringLiteral("press Shift_L 4"),
                             QStringLiteral("press v 5"),         QStringLiteral("release v 5"),
                             QStringLiteral("release Shift_L 5"), QStringLiteral("release Control_L 4")};

} // namespace

// Writes each item in turn and reads it back through readClipboard. Each case checks three things:
// the private marker target, the exact bytes of every type it should serve, and that the listed
// types are missing from TARGETS.
TEST(PasteServiceX11Test, OtherProgramsReadEveryWrittenType)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    X11Pasteboard pasteboard;
    FakePasteContext fakes;
    PasteService service(fakes.context(pasteboard, images.path()));

    ClipboardItem rich = makeItem(ItemKind::richText);
    rich.plainText = QStringLiteral("Gr\u00fc\u00dfe");
    rich.rtfData = QByteArray("{\\rtf1\\ansi Gr\\'fc\\'dfe}");
    rich.htmlString = QStringLiteral("<i>Gr\u00fc\u00dfe</i>");
    ClipboardItem link = makeItem(ItemKind::link);
    link.urlString = QStringLiteral("https://example.org/a%20b");
    ClipboardItem files = makeItem(ItemKind::file);
    files.fileURLPaths = {QStringLiteral("/tmp/one a"), QStringLiteral("/tmp/two")};
    ClipboardItem color = makeItem(ItemKind::color);
    color.colorHex = QStringLiteral("#FF8000");

    // plainText is passed as write's second argument, served pairs a target with the bytes
    // expected from it, and absent lists targets that must not be offered.
    struct Case {
        const char* name;
        ClipboardItem item;
        bool plainText;
        QList<std::pair<QString, QByteArray>> served;
        QStringList absent;
    };
    // The expected UTF-8 literals are split before "e" because a hex escape absorbs any following
    // hex digit, and "\x9fe" would be one escape. The file case expects spaces as %20 in the URI
    // forms, CRLF endings in text/uri-list, and a leading "copy" line with LF separators in
    // x-special/gnome-copied-files.
    const Case cases[] = {
        {"rich text",
         rich,
         false,
         {{QStringLiteral("UTF8_STRING"), "Gr\xc3\xbc\xc3\x9f"
                                          "e"},
          {QStringLiteral("text/rtf"), *rich.rtfData},
          {QStringLiteral("text/html"), "<i>Gr\xc3\xbc\xc3\x9f"
                                        "e</i>"}},
         {}},
        {"rich text as plain text",
         rich,
         true,
         {{QStringLiteral("UTF8_STRING"), "Gr\xc3\xbc\xc3\x9f"
                                          "e"}},
         {QStringLiteral("text/rtf"), QStringLiteral("text/html")}},
        {"link",
         link,
         false,
         {{QStringLiteral("UTF8_STRING"), "https://example.org/a%20b"},
          {QStringLiteral("text/uri-list"), "https://example.org/a%20b\r\n"}},
         {}},
        {"files",
         files,
         false,
         {{QStringLiteral("UTF8_STRING"), "/tmp/one a\n/tmp/two"},
          {QStringLiteral("text/uri-list"), "file:///tmp/one%20a\r\nfile:///tmp/two\r\n"},
          {QStringLiteral("x-special/gnome-copied-files"), "copy\nfile:///tmp/one%20a\nfile:///tmp/two"}},
         {}},
        {"colour",
         color,
         false,
         {{QStringLiteral("UTF8_STRING"), "#FF8000"},
          {QStringLiteral("application/x-color"), PasteboardCodec::encodeColor(QColor(255, 128, 0))}},
         {}},
    };
    // Each write replaces the previous clipboard contents, so TARGETS is read again after every
    // write instead of once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service.write(c.item, c.plainText));
        const QList<QByteArray> targets = offeredTargets();
        // The marker target is expected in every case, including the plain-text one that strips
        // RTF and HTML.
        EXPECT_TRUE(targets.contains("com.kestrova.self"));
        EXPECT_EQ(readClipboard(QStringLiteral("com.kestrova.self")).output, QByteArray("Kestrova"));
        for (const auto& [target, data] : c.served) {
            // A nonzero exit code means the reader got nothing for that type, which would
            // otherwise show up only as an empty-output mismatch.
            const Finished read = readClipboard(target);
            EXPECT_EQ(read.exitCode, 0) << target.toStdString();
            EXPECT_EQ(read.output, data) << target.toStdString();
        }
        // Absence is checked against the TARGETS list, not by reading the type, so an offered type
        // with empty data would still fail here.
        for (const QString& target : c.absent)
            EXPECT_FALSE(targets.contains(target.toUtf8())) << target.toStdString();
    }

    // An image: its file as PNG and a TIFF of it.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 230));
    ClipboardItem picture = makeItem(ItemKind::image);
    // The image is saved as a file named from the item's id. write serves image/png by reading
    // that file, which is why the PNG bytes are compared with the file's bytes exactly.
    const std::optional<ImageStorage::SaveResult> saved = ImageStorage::saveImage({image}, picture.id, images.path());
    ASSERT_TRUE(saved);
    picture.imageFileName = saved->imageFileName;
    ASSERT_TRUE(service.write(picture, false));
    QFile file(images.filePath(saved->imageFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    EXPECT_EQ(readClipboard(QStringLiteral("image/png")).output, png);
    // The TIFF is not compared byte for byte. It is decoded and converted to RGB32 before the
    // pixel comparison, so only its content matters and not how it was encoded.
    QByteArray tiff = readClipboard(QStringLiteral("image/tiff")).output;
    QBuffer buffer(&tiff);
    EXPECT_EQ(QImageReader(&buffer, "tiff").read().convertToFormat(QImage::Format_RGB32), image);
    // The marker is still offered after an image write, not only after text writes.
    EXPECT_TRUE(offeredTargets().contains("com.kestrova.self"));

    // A write that cannot complete leaves the clipboard with the last good one.
    ClipboardItem gone = makeItem(ItemKind::image);
    // No file named gone.png was ever saved in the images directory, so write must fail, and the
    // PNG from the previous write must still be served.
    gone.imageFileName = QStringLiteral("gone.png");
    EXPECT_FALSE(service.write(gone, false));
    EXPECT_EQ(readClipboard(QStringLiteral("image/png")).output, png);
}

namespace {

// Each test builds the real X11 pasteboard, workspace, keystroke sender, trust and identity
// objects, and a PasteService over them that schedules on the main queue.
class PasteServiceX11PasteTest : public ::testing::Test {
  protected:
    // TearDown runs even after a failed assertion, so a Shift pressed with xdotool keydown in
    // pasteInto is released before the next test uses the display.
    void TearDown() override
    {
        // Leave no key down on the shared display.
        run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("shift")});
    }

    // A paste_target window, once the window manager has it in front.
    std::unique_ptr<RunningProgram> startWindow(const char* windowClass, RunningApplication* application)
    {
        auto program = std::make_unique<RunningProgram>(helper("paste_target"), QStringList{"--class", windowClass});
        // The helper prints "READY <window id>"; section takes the second space-separated field,
        // and toULongLong gives 0 when the line is missing or not a number.
        const quint64 window = program->waitForLine(QStringLiteral("READY")).section(u' ', 1, 1).toULongLong();
        EXPECT_NE(window, 0u);
        // The RunningApplication is looked up only after this window is frontmost, so it describes
        // the window the paste will aim at.
        EXPECT_TRUE(waitUntil([&] {
            const std::optional<RunningApplication> front = workspace.frontmostApplication();
            return front && front->window == window;
        }));
        *application = workspace.applicationForWindow(xcb_window_t(window));
        return program;
    }

    // Pastes into one window while another is in front; the user may still
    // hold Shift from Shift-Return.
    void pasteInto(bool shiftHeld, const char* windowClass = "Earlier", const QStringList& chord = ctrlV)
    {
        // The target window starts first and "Later" starts second, so "Later" is in front when
        // the paste runs, and the service has to bring the target forward itself.
        RunningApplication earlier, later;
        auto target = startWindow(windowClass, &earlier);
        auto other = startWindow("Later", &later);
        if (shiftHeld) {
            run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("shift")});
            // The keydown goes to the focused "Later" window. Waiting for its Shift_L press
            // confirms the server has Shift down before the paste starts.
            ASSERT_FALSE(other->waitForLine(QStringLiteral("press Shift_L")).isEmpty());
        }

        ClipboardItem item = makeItem(ItemKind::text);
        item.plainText = QStringLiteral("pasted text");
        EXPECT_EQ(service.paste(item, false, earlier), PasteOutcome::pasted(earlier));
        // Control_L's release is the last key of both chords, so once it is printed every key line
        // of the paste is present.
        ASSERT_FALSE(target->waitForLine(QStringLiteral("release Control_L")).isEmpty());
        EXPECT_TRUE(workspace.isActive(earlier));

        // Shift, when held, is let go before the chord; v comes with Control alone.
        QStringList keys = keyLines(*target);
        if (shiftHeld) {
            ASSERT_FALSE(keys.isEmpty());
            // State 1 is ShiftMask: Shift was still down when its release came, before any key of
            // the chord.
            EXPECT_EQ(keys.takeFirst(), QStringLiteral("release Shift_L 1"));
        }
        EXPECT_EQ(keys, chord);
        // The window left in front must not receive the v key, which shows the chord went only to
        // the activated window.
        EXPECT_TRUE(keyLines(*other).filter(QStringLiteral(" v ")).isEmpty());
        EXPECT_EQ(readClipboard(QStringLiteral("UTF8_STRING")).output, QByteArray("pasted text"));
    }

    X11Pasteboard pasteboard;
    X11Workspace workspace;
    X11KeystrokeSender keystrokes;
    X11AccessibilityTrust trust;
    BuildCodeIdentity identity;
    MemoryUserDefaults defaults;
    PasteService service{PasteContext{pasteboard, workspace, keystrokes, trust, identity, defaults,
                                      MainQueueScheduler::shared(), QString()}};
};

} // namespace

TEST_F(PasteServiceX11PasteTest, TargetReceivesExactlyCtrlV)
{
    pasteInto(false);
}

TEST_F(PasteServiceX11PasteTest, TargetReceivesExactlyCtrlVWhileShiftIsHeld)
{
    pasteInto(true);
}

TEST_F(PasteServiceX11PasteTest, ATerminalsWindowReceivesExactlyCtrlShiftV)
{
    // xterm's WM_CLASS, whether or not the machine has its desktop entry.
    pasteInto(true, "XTerm", ctrlShiftV);
}

// The target closes its window between the paste and its keystroke, its
// process still running: no keys go out, and the paste is told as a copy.
TEST_F(PasteServiceX11PasteTest, AWindowClosedBeforeItsKeystrokeGetsNoneAndThePasteIsACopy)
{
    RunningApplication application;
    auto target = startWindow("Closing", &application);
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = QStringLiteral("not pasted");
    std::optional<PasteOutcome> settled;
    // The call returns pasted at once. The callback reports the final outcome later, after the
    // keystroke step has found the window missing.
    EXPECT_EQ(service.paste(item, false, application, [&](const PasteOutcome& outcome) { settled = outcome; }),
              PasteOutcome::pasted(application));
    // Destroyed by another client, without a turn of the event loop: before the keystroke.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    // A second connection destroys the window from outside this process, without any event being
    // handled here first.
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_destroy_window(other, xcb_window_t(application.window));
    // GetInputFocus has a reply, and the server answers requests in order, so by the time the
    // reply arrives the destroy has already been carried out.
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // done once answered
    xcb_disconnect(other);
    ASSERT_TRUE(waitUntil([&] { return settled.has_value(); }));
    EXPECT_EQ(*settled, PasteOutcome::copyOnly(CopyOnlyReason::noTarget()));
    // The process is still alive, so the copy-only outcome comes from the missing window and not
    // from the program exiting.
    EXPECT_TRUE(target->isRunning());
    EXPECT_TRUE(keyLines(*target).isEmpty());
    EXPECT_EQ(readClipboard(QStringLiteral("UTF8_STRING")).output, QByteArray("not pasted"));
}
