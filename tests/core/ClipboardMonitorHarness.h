#pragma once
// A capture monitor over the fakes: settings in memory, an in-memory
// clipboard, a workspace whose frontmost application tests set, a clock that
// moves only when told, and a real images folder.
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/FakeClock.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "support/ImageBytes.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace MonitorTesting {

inline QImage filled(int width, int height, QColor color = QColor(200, 10, 30))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// One pasteboard item with data under several types.
inline PasteboardItem item(std::initializer_list<std::pair<QString, QByteArray>> entries)
{
    PasteboardItem result;
    for (const auto& [type, data] : entries)
        result.setData(type, data);
    return result;
}

inline PasteboardItem text(const QString& value)
{
    return item({{PasteboardType::string(), value.toUtf8()}});
}

inline RunningApplication textEditor()
{
    return RunningApplication{4242, QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 77};
}

struct Harness {
    Harness() : settings(defaults, nullptr, BuildInfo{})
    {
        workspace.frontmost = textEditor();
        monitor = makeMonitor();
    }
    // Nothing of this harness's image work may reach the next one.
    ~Harness() { ClipboardMonitor::waitForImageWork(); }

    std::unique_ptr<ClipboardMonitor> makeMonitor(Scheduler& scheduler = MainQueueScheduler::shared())
    {
        auto made = std::make_unique<ClipboardMonitor>(
            settings, pasteboard, workspace,
            [this](ClipboardItem item) {
                delivered.append(std::move(item));
                if (onDelivery) onDelivery();
            },
            context.get(), clock, scheduler);
        made->setImagesDirectory(imagesFolder);
        return made;
    }

    // Another program copies; the next poll sees it.
    void copy(const QList<PasteboardItem>& items)
    {
        pasteboard.setItems(items);
        monitor->poll();
    }
    void copy(const PasteboardItem& single) { copy(QList<PasteboardItem>{single}); }
    // Copies, lets image work finish and gives what was delivered.
    QList<ClipboardItem> capture(const QList<PasteboardItem>& items)
    {
        copy(items);
        ClipboardMonitor::waitForImageWork();
        return std::exchange(delivered, {});
    }

    MemoryUserDefaults defaults;
    AppSettings settings;
    MemoryPasteboard pasteboard;
    FakeWorkspace workspace;
    FakeClock clock;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QList<ClipboardItem> delivered;
    // Runs inside the poll, after each delivery.
    std::function<void()> onDelivery;
    QTemporaryDir temp;
    QString imagesFolder = temp.filePath(QStringLiteral("Images"));
    std::unique_ptr<ClipboardMonitor> monitor;
};

} // namespace MonitorTesting
