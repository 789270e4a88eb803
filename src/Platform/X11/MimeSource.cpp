/*
 * Reads Kestrova's in-process QMimeData through a QPointer, which goes null once the data is
 * deleted. Data longer than maxBytes keeps its first maxBytes and is flagged truncated.
 */
#include "Platform/X11/MimeSource.h"

#include "Platform/PasteboardCodec.h"

#include <QColor>
#include <QMimeData>

QStringList QMimeDataSource::formats()
{
    return m_data ? m_data->formats() : QStringList();
}

std::optional<MimeSource::Read> QMimeDataSource::read(const QString& format, qsizetype maxBytes)
{
    if (!m_data || !m_data->hasFormat(format)) return std::nullopt;
    QByteArray data;
    // QMimeData keeps a colour as a QColor; its byte form is ours to make.
    if (format == QLatin1String("application/x-color") && m_data->hasColor()) {
        data = PasteboardCodec::encodeColor(qvariant_cast<QColor>(m_data->colorData()));
    } else {
        data = m_data->data(format);
    }
    // Colours are encoded before the cut, so maxBytes limits the encoded bytes.
    if (data.size() > maxBytes) return Read{data.left(maxBytes), true};
    return Read{data};
}
