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
//   image-file      image/png, the bytes of FILE; prints "SERVED" each time
//                   a reader takes them
// Modes served by hand over xcb (HandServedOwner.h): stall, bad-targets,
// slow DELAY_MS, dribble BYTES RATE, fresh-targets, refuse,
// wrong-type-targets, die, many-targets COUNT [MARKER].
#include "ClipboardOwnerContent.h"
#include "HandServedOwner.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

// Tells the test when a reader has taken the image.
class ReportingImage final : public QMimeData {
  public:
    explicit ReportingImage(QByteArray png) : m_png(std::move(png)) {}
    QStringList formats() const override { return {QStringLiteral("image/png")}; }
    bool hasFormat(const QString& type) const override { return type == QLatin1String("image/png"); }

  protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type != QLatin1String("image/png")) return {};
        std::printf("SERVED\n");
        std::fflush(stdout);
        return m_png;
    }

  private:
    QByteArray m_png;
};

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
    if (mode == QLatin1String("image-file")) {
        QFile file(files.value(0));
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        return new ReportingImage(file.readAll());
    }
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: clipboard_owner MODE [FILE ...]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (HandServedOwner::handles(mode)) {
        QList<QByteArray> arguments;
        for (int i = 2; i < argc; ++i)
            arguments.append(argv[i]);
        return HandServedOwner::Owner(mode, arguments).run();
    }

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
