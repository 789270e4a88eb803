#pragma once
#include <QBuffer>
#include <stop_token>

// A buffer whose reads and writes fail once a stop is requested, so that a
// decoder or encoder working through it gives up at its next block of data
// instead of running to the end of a large image.
class StoppableBuffer final : public QBuffer {
  public:
    StoppableBuffer(QByteArray* data, std::stop_token stop);

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    std::stop_token m_stop;
};
