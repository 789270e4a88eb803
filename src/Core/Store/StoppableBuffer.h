#pragma once
#include <QBuffer>
#include <stop_token>

// A buffer whose reads fail once a stop is requested, so that a decoder
// reading through it gives up at its next block of data instead of running to
// the end of a large image. Writes are not cut short: Qt's PNG writer leaks
// its row table when libpng gives up in the middle, so an encoding is
// stopped only before it starts.
class StoppableBuffer final : public QBuffer {
  public:
    StoppableBuffer(QByteArray* data, std::stop_token stop);

  protected:
    qint64 readData(char* data, qint64 maxSize) override;

  private:
    std::stop_token m_stop;
};
