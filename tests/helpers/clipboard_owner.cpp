// Takes the CLIPBOARD selection the way another program would, prints
// "READY" once it owns it and stays until killed.
//   clipboard_owner MODE [FILE ...]
// Modes served through Qt (several types at once):
//   text            the plain text
//   concealed       text + org.nspasteboard.ConcealedType
//   password-hint   text + x-kde-passwordManagerHint "secret"
//   rich            text + text/html + image/png
//   html-utf16      text + text/html as UTF-16 with a byte-order mark
//   color           application/x-color + its hex text
//   files           text/uri-list (+ text/plain) of the FILE arguments
//   garbage         invalid UTF-8 text, a broken PNG, a malformed uri-list
//   huge            100 MB of text (served incrementally)
// Modes served by hand over xcb:
//   stall           owns the selection and never answers
//   bad-targets     answers TARGETS with atoms the server does not know
#include "ClipboardOwnerContent.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QMimeData* contentFor(const QString& mode, const QStringList& files)
{
    using namespace ClipboardOwnerContent;
    auto* mime = new QMimeData;
    if (mode == QLatin1String("text")) {
        mime->setText(text());
    } else if (mode == QLatin1String("concealed")) {
        mime->setText(secret());
        mime->setData(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    } else if (mode == QLatin1String("password-hint")) {
        mime->setText(secret());
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    } else if (mode == QLatin1String("rich")) {
        mime->setText(text());
        mime->setData(QStringLiteral("text/html"), html().toUtf8());
        mime->setData(QStringLiteral("image/png"), png(image()));
    } else if (mode == QLatin1String("html-utf16")) {
        mime->setText(text());
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        mime->setData(QStringLiteral("text/html"), encoder.encode(html()));
    } else if (mode == QLatin1String("color")) {
        mime->setColorData(color());
        mime->setText(color().name(QColor::HexArgb));
    } else if (mode == QLatin1String("files")) {
        QByteArray list;
        for (const QString& file : files)
            list += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
        mime->setData(QStringLiteral("text/uri-list"), list);
        mime->setText(files.join(u'\n'));
    } else if (mode == QLatin1String("garbage")) {
        mime->setData(QStringLiteral("text/plain;charset=utf-8"), invalidUtf8());
        mime->setData(QStringLiteral("text/plain"), invalidUtf8());
        mime->setData(QStringLiteral("image/png"), brokenPng());
        mime->setData(QStringLiteral("text/uri-list"), "not a url\r\n::::\r\n\r\n");
    } else if (mode == QLatin1String("huge")) {
        mime->setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray(hugeBytes, 'k'));
    } else {
        delete mime;
        return nullptr;
    }
    return mime;
}

xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

// The selection by hand: "stall" ignores every request, "bad-targets"
// offers unknown atoms beside a plain UTF8_STRING.
int ownByHand(bool answer)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = intern(c, "CLIPBOARD");
    const xcb_atom_t targets = intern(c, "TARGETS");
    const xcb_atom_t utf8 = intern(c, "UTF8_STRING");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owns = owner && owner->owner == window;
    free(owner);
    if (!owns) return 1;
    std::printf("READY\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST && answer) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = request->property;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, 0x0fffff01, utf8, 0x0fffff02};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32,
                                    4, offered);
            } else if (request->target == utf8) {
                const char text[] = "plain despite bad targets";
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, utf8, 8,
                                    sizeof text - 1, text);
            } else {
                notify.property = XCB_NONE;
            }
            xcb_send_event(c, 0, request->requestor, 0, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        }
        free(event);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: clipboard_owner MODE [FILE ...]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QLatin1String("stall")) return ownByHand(false);
    if (mode == QLatin1String("bad-targets")) return ownByHand(true);

    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files.append(QString::fromLocal8Bit(argv[i]));
    QMimeData* mime = contentFor(mode, files);
    if (!mime) {
        std::fprintf(stderr, "clipboard_owner: unknown mode\n");
        return 2;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) return 1;
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
