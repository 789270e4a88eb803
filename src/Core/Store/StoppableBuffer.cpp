/*
 * Reads fail once a stop is requested: readData returns -1, QIODevice's error value, and
 * everything else is left to QBuffer.
 */
#include "Core/Store/StoppableBuffer.h"

#include <utility>

StoppableBuffer::StoppableBuffer(QByteArray* data, std::stop_token stop) : QBuffer(data), m_stop(std::move(stop)) {}

qint64 StoppableBuffer::readData(char* data, qint64 maxSize)
{
    if (m_stop.stop_requested()) return -1;
    return QBuffer::readData(data, maxSize);
}
