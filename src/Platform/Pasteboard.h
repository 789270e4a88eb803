#pragma once
#include "Platform/PasteboardItem.h"
#include "Platform/PasteboardType.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <optional>

// An image as it sits on the pasteboard: its type, its encoded bytes and the
// size its header announces. Decoding is left to the caller, so that it can
// happen off the main thread.
struct PasteboardImage {
    QString type;
    QByteArray data;
    QSize size;
};

// The system's general clipboard. Type names come from PasteboardType.
//
// Reading never blocks for long: a platform pasteboard bounds every read from
// another program in time. Every read is also bounded in size: at most
// maxBytes (never more than maxReadBytes) are read. Text types (plain string,
// RTF, HTML) longer than that come back cut to maxBytes, so asking for N + 1
// bytes tells whether the text is longer than N; other types that are longer
// come back as nothing. All calls belong on the main thread.
class Pasteboard {
  public:
    static constexpr qsizetype maxReadBytes = 32 * 1024 * 1024;

    virtual ~Pasteboard() = default;

    // Changes whenever the contents are replaced (by anyone, including a
    // clear or a write through this object). Cheap: meant for polling.
    virtual qint64 changeCount() = 0;
    // Called on the main thread when the pasteboard learns that the contents
    // were replaced (the change count has moved by then), possibly from
    // inside another call to this object: the observer should only note it.
    // Where the platform announces no changes it is never called, and the
    // change count is all there is. An empty function stops the calls.
    virtual void setChangeObserver(std::function<void()> observer) { (void)observer; }
    // The observer hears of every change, so a watcher need not poll.
    virtual bool announcesChanges() const { return false; }
    // Types of the current contents, in the order offered, without
    // duplicates; all items' types for several items.
    virtual QStringList types() = 0;
    // Data for one type (the first item that has it); nothing when the type
    // is absent or the data could not be read.
    std::optional<QByteArray> data(const QString& type, qsizetype maxBytes = maxReadBytes)
    {
        return readData(type, std::clamp<qsizetype>(maxBytes, 0, maxReadBytes));
    }
    // A read of the current contents ran out of time (the owner answered too
    // slowly, or not at all), so what was read of them may be incomplete.
    // Stays so until the contents change.
    virtual bool readTimedOut() { return false; }
    // How the owner of the current contents failed a read other than by
    // time: its list of types was no list, or it refused a type it offered.
    // For the log: it tells nothing of the content. Stays so until the
    // contents change.
    enum class ReadFailure { none, unreadableTypes, refused };
    virtual ReadFailure readFailure() { return ReadFailure::none; }
    // Every file URL on the pasteboard, in order; only file: URLs.
    virtual QList<QUrl> fileURLs() = 0;
    // Empties the pasteboard.
    virtual void clear() = 0;
    // Replaces the contents with the items in one step; false when the
    // pasteboard refused them.
    virtual bool write(const QList<PasteboardItem>& items) = 0;

    // Conveniences built on the calls above.
    bool hasType(const QString& type) { return types().contains(type); }
    // The data of a text type decoded as UTF-8 (invalid bytes become U+FFFD).
    std::optional<QString> string(const QString& type, qsizetype maxBytes = maxReadBytes);
    // A non-file URL offered as a link.
    std::optional<QUrl> url();
    std::optional<QColor> color();
    // The best image type offered (PNG, then TIFF, then the first other
    // readable image type), when its header announces a valid size; no
    // other type is tried.
    std::optional<PasteboardImage> imageData();
    // imageData() decoded; nothing when it does not decode.
    std::optional<QImage> image();

  protected:
    // data() with maxBytes already within 0...maxReadBytes.
    virtual std::optional<QByteArray> readData(const QString& type, qsizetype maxBytes) = 0;
};
