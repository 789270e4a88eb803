// The preview and the card menu driven as a user drives them: the real
// program on the test display, copies made with xclip, keys and clicks from
// xdotool, a helper window standing for the application pasted into.
#include "x11/KestrovaProcess.h"
#include "x11/ShelfDriving.h"
#include "x11/ShelfProcessFixture.h"
#include "x11/X11TestSupport.h"

#include <QColor>
#include <QDir>
#include <QPoint>
#include <QUrl>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

using X11TestSupport::helper;
using X11TestSupport::RunningProgram;
using X11TestSupport::waitUntil;

using namespace ShelfDriving;

// The shelf window's pixels, read from the server.
class WindowPixels {
  public:
    explicit WindowPixels(const QString& window) : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display) return;
        XWindowAttributes attributes;
        const Window id = Window(window.toULong());
        if (!XGetWindowAttributes(m_display, id, &attributes)) return;
        m_image = XGetImage(m_display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    }
    ~WindowPixels()
    {
        if (m_image) XDestroyImage(m_image);
        if (m_display) XCloseDisplay(m_display);
    }
    bool isValid() const { return m_image; }
    int width() const { return m_image->width; }
    int height() const { return m_image->height; }
    QColor at(int x, int y) const
    {
        const unsigned long pixel = XGetPixel(m_image, x, y);
        return QColor(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
    }
    // Mean lightness (0-255) of a band of rows, less `rightMargin` columns.
    double lightness(int top, int bottom, int rightMargin) const
    {
        double sum = 0;
        int count = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = 0; x < width() - rightMargin; x += 4, ++count)
                sum += at(x, y).lightness();
        return count ? sum / count : 0;
    }
    // The centre of the lowest patch of pixels of this colour.
    std::optional<QPoint> lowestPatchOf(const QColor& color) const
    {
        auto matches = [&](int x, int y) {
            const QColor c = at(x, y);
            return std::abs(c.red() - color.red()) < 6 && std::abs(c.green() - color.green()) < 6 &&
                   std::abs(c.blue() - color.blue()) < 6;
        };
        for (int y = height() - 1; y >= 0; --y) {
            std::vector<int> xs;
            for (int x = 0; x < width(); ++x)
                if (matches(x, y)) xs.push_back(x);
            if (xs.size() < 20) continue;
            // Found its bottom row: go up while the patch continues.
            int top = y;
            while (top > 0 && matches(xs[xs.size() / 2], top - 1))
                --top;
            return QPoint(xs[xs.size() / 2], (top + y) / 2);
        }
        return std::nullopt;
    }

  private:
    Display* m_display;
    XImage* m_image = nullptr;
};

class PreviewProcessTest : public ShelfProcessFixture {
  protected:
    QTemporaryDir tools;

    static bool clickShelf(int x, int y, int button = 1)
    {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), visibleShelf(), QString::number(x),
                        QString::number(y), QStringLiteral("click"), QString::number(button)});
    }
    // The header band's lightness: the preview's backdrop dims it. Only the
    // rows above the preview itself (20 points down) and left of its close
    // button, which are the backdrop alone.
    static double headerLightness()
    {
        WindowPixels pixels(visibleShelf());
        return pixels.isValid() ? pixels.lightness(2, 18, 60) : -1;
    }
    // The header's lightness once the shelf stands wholly on the screen: the
    // server hands out no pixels of a window partly off it, as in its slide.
    static double settledHeaderLightness()
    {
        double plain = -1;
        waitUntil(
            [&] {
                plain = headerLightness();
                return plain > 0;
            },
            10000);
        return plain;
    }
    // Space, and the wait for the preview's backdrop to dim the header.
    static bool openPreview(double plain)
    {
        return key(QStringLiteral("space")) && waitUntil([&] { return headerLightness() < plain * 0.7; }, 10000);
    }
    // The windows of the program mapped now: the shelf, and its menu while it is open.
    int visibleWindows() const
    {
        const QString ids = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(kestrova->process().processId())});
        return int(ids.split(u'\n', Qt::SkipEmptyParts).size());
    }
    // A right click on the card, and the wait for its menu to come up.
    bool openCardMenu(const QPoint& card) const
    {
        const int before = visibleWindows();
        return clickShelf(card.x(), card.y(), 3) && waitUntil([&] { return visibleWindows() > before; }, 10000);
    }
    static QString clipboardText()
    {
        return QString::fromUtf8(
            X11TestSupport::run(QStringLiteral("xclip"),
                                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
                .output);
    }
};

TEST_F(PreviewProcessTest, SpaceOpensThePreviewOfTheSelectedCardAndEscapeClosesIt)
{
    copy(QStringLiteral("a copy to look at"));
    startTarget();
    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    const double plain = settledHeaderLightness();
    ASSERT_GT(plain, 0);

    EXPECT_TRUE(openPreview(plain)) << "dimmed by the backdrop: " << plain << " -> " << headerLightness();
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(waitUntil([&] { return std::abs(headerLightness() - plain) < 1; }, 10000));
    EXPECT_FALSE(visibleShelf().isEmpty()) << "Escape closed the preview only";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(waitUntil([] { return visibleShelf().isEmpty(); }, 5000));
}

TEST_F(PreviewProcessTest, ThePreviewHoldsTheWholeTextOfALongCopyLoadedAtLaunch)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("line %1 of a long copy\n").arg(i);
    text += QStringLiteral("the very last line");
    copy(text);
    // A new run loads the long row abridged; the preview reads it whole.
    kestrova.reset();
    owners.clear();
    start();
    startTarget();
    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    const double plain = settledHeaderLightness();
    ASSERT_GT(plain, 0);
    ASSERT_TRUE(openPreview(plain));
    // Into the text, then select all of it and copy it.
    const WindowPixels pixels(visibleShelf());
    ASSERT_TRUE(pixels.isValid());
    ASSERT_TRUE(clickShelf(pixels.width() / 2, pixels.height() / 2));
    ASSERT_TRUE(key(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(key(QStringLiteral("ctrl+c")));
    QString copied;
    EXPECT_TRUE(waitUntil([&] { return (copied = clipboardText()) == text; }, 5000))
        << copied.size() << " characters, ending " << copied.right(40).toStdString();
    EXPECT_FALSE(visibleShelf().isEmpty());
}

TEST_F(PreviewProcessTest, OpenInBrowserHandsTheLinkToTheDesktopOpener)
{
    // xdg-open is a stub that writes down what it was asked to open.
    const QString opened = tools.filePath(QStringLiteral("opened"));
    QFile stub(tools.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(opened).toUtf8());
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.prependToPath(tools.path());
    kestrova.reset();
    start();

    const QString link = QStringLiteral("https://example.com/kestrova/preview?x=1");
    copy(link);
    startTarget();
    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    const double plain = settledHeaderLightness();
    ASSERT_GT(plain, 0);
    ASSERT_TRUE(openPreview(plain));
    // The button is the lowest patch of the accent blue.
    std::optional<QPoint> button;
    ASSERT_TRUE(waitUntil(
        [&] {
            button = WindowPixels(visibleShelf()).lowestPatchOf(QColor::fromRgbF(0, 0.478f, 1));
            return button.has_value();
        },
        10000));
    ASSERT_TRUE(clickShelf(button->x(), button->y()));
    QString asked;
    EXPECT_TRUE(waitUntil(
        [&] {
            QFile file(opened);
            if (file.open(QIODevice::ReadOnly)) asked = QString::fromUtf8(file.readAll()).trimmed();
            return !asked.isEmpty();
        },
        5000))
        << kestrova->output().toStdString();
    EXPECT_EQ(asked, link);
}

TEST_F(PreviewProcessTest, TheCardMenuPastesIntoTheApplicationBelowAndDeletesTheRow)
{
    copy(QStringLiteral("kept copy"));
    copy(QStringLiteral("menu copy"));
    startTarget();

    // The first card: 18 points in, in the middle of the rail below the header.
    auto firstCard = [] {
        const WindowPixels pixels(visibleShelf());
        return QPoint(18 + 100, 47 + (pixels.height() - 47) / 2);
    };
    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    ASSERT_GT(settledHeaderLightness(), 0);
    QPoint card = firstCard();
    ASSERT_TRUE(openCardMenu(card));
    ASSERT_TRUE(key(QStringLiteral("Down"))); // Paste
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const QString paste = target->waitForLine(QStringLiteral("PASTE "), 10000);
    EXPECT_EQ(QUrl::fromPercentEncoding(paste.section(u' ', 2, 2).toLatin1()), QStringLiteral("menu copy"))
        << kestrova->output().toStdString();
    EXPECT_TRUE(waitUntil([] { return visibleShelf().isEmpty(); }, 5000));

    ASSERT_TRUE(openShelf());
    ASSERT_GT(settledHeaderLightness(), 0);
    card = firstCard();
    ASSERT_TRUE(openCardMenu(card));
    // Paste, Paste as Plain Text, Copy, Delete.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return historyRowsWith(home, QStringLiteral("menu copy")) == 0; }, 5000));
    EXPECT_EQ(historyRowsWith(home, QStringLiteral("kept copy")), 1);
    EXPECT_FALSE(visibleShelf().isEmpty()) << "deleting keeps the shelf open";
}

} // namespace
