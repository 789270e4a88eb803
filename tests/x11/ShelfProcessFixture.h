// The real program on the test display with the hot key Ctrl+Alt+V and no
// Welcome page, copies made by xclip while another window is in front, and a
// helper window standing for the application pasted into.
#pragma once

#include "x11/KestrovaProcess.h"
#include "x11/ShelfDriving.h"
#include "x11/X11TestSupport.h"

#include <memory>
#include <vector>

class ShelfProcessFixture : public ::testing::Test {
  protected:
    KestrovaHome home;
    std::unique_ptr<KestrovaProcess> kestrova;
    std::vector<std::unique_ptr<X11TestSupport::RunningProgram>> owners;
    std::unique_ptr<X11TestSupport::RunningProgram> target;

    void SetUp() override
    {
        home.writeSettings("[General]\ndidShowWelcome=true\nkestrova.hotkeyKeyCode=9\nkestrova.hotkeyModifiers=2304\n");
        start();
    }
    void start()
    {
        kestrova = std::make_unique<KestrovaProcess>(home, qgetenv("DISPLAY"));
        ASSERT_TRUE(kestrova->waitForLog(ShelfDriving::started)) << kestrova->output().toStdString();
    }

    // xclip owns the clipboard until the next copy, in the foreground (it
    // would fork and outlive the test otherwise).
    void copy(const QString& text)
    {
        auto owner = std::make_unique<X11TestSupport::RunningProgram>(
            QStringLiteral("xclip"),
            QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        owner->feed(text.toUtf8());
        owners.push_back(std::move(owner));
        ASSERT_TRUE(X11TestSupport::waitUntil([&] { return ShelfDriving::historyRowsWith(home, text) > 0; }, 10000))
            << "not captured: " << text.toStdString();
    }
    void startTarget()
    {
        target = std::make_unique<X11TestSupport::RunningProgram>(X11TestSupport::helper("paste_target"),
                                                                  QStringList{QStringLiteral("--read-clipboard")});
        ASSERT_FALSE(target->waitForLine(QStringLiteral("READY")).isEmpty());
    }

    // The hot key over the target; true once the shelf is up and has the keyboard.
    static bool openShelf()
    {
        using namespace ShelfDriving;
        if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")})) return false;
        return X11TestSupport::waitUntil(
            [] {
                const QString shelf = visibleShelf();
                return !shelf.isEmpty() && xdotoolOutput({QStringLiteral("getactivewindow")}) == shelf;
            },
            10000);
    }
    static bool key(const QString& keys) { return ShelfDriving::xdotool({QStringLiteral("key"), keys}); }
};
