// A window of another program that takes drops, as a text editor or a file
// manager does. Prints "READY <window id>", then for every drop:
//   DROP <offered MIME types, comma-separated>
//   TEXT <text/plain, percent-encoded>
//   PNG <byte count> <1 when the bytes decode as a PNG, else 0>
//   URIS <text/uri-list, percent-encoded>
//   END
// Only copies are accepted. The window is titled "drop target".
#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

QByteArray encoded(const QByteArray& bytes)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(bytes));
}

class DropTarget : public QWidget {
  public:
    DropTarget()
    {
        setWindowTitle(QStringLiteral("drop target"));
        setAcceptDrops(true);
        resize(400, 300);
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->possibleActions() & Qt::CopyAction) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        std::printf("DROP %s\n", qPrintable(data->formats().join(u',')));
        std::printf("TEXT %s\n", encoded(data->data(QStringLiteral("text/plain"))).constData());
        const QByteArray png = data->data(QStringLiteral("image/png"));
        std::printf("PNG %lld %d\n", static_cast<long long>(png.size()),
                    !png.isEmpty() && !QImage::fromData(png, "PNG").isNull() ? 1 : 0);
        std::printf("URIS %s\n", encoded(data->data(QStringLiteral("text/uri-list"))).constData());
        std::printf("END\n");
        std::fflush(stdout);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DropTarget window;
    window.move(40, 40);
    window.show();
    std::printf("READY %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
}
