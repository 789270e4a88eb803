#pragma once
#include <QByteArray>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

// Clipboard contents by MIME type (X11 target) name: another program's
// selection or Kestrova's own data.
class MimeSource {
  public:
    struct Read {
        QByteArray data;
        bool truncated = false; // there was more than maxBytes
    };

    virtual ~MimeSource() = default;
    virtual QStringList formats() = 0;
    // At most maxBytes of the data; nothing when it cannot be read.
    virtual std::optional<Read> read(const QString& format, qsizetype maxBytes) = 0;
};

// Kestrova's own clipboard data, read in-process.
class QMimeDataSource final : public MimeSource {
  public:
    explicit QMimeDataSource(const QMimeData* data) : m_data(data) {}
    QStringList formats() override;
    std::optional<Read> read(const QString& format, qsizetype maxBytes) override;

  private:
    QPointer<const QMimeData> m_data;
};
