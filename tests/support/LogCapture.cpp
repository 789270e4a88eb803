/*
 * Installs a process-wide Qt message handler that keeps info-level messages in a heap list and
 * passes every message on to the handler it replaced.
 */
#include "support/LogCapture.h"

#include <QtGlobal>

namespace {
QStringList* captured = nullptr;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (captured && type == QtInfoMsg) captured->append(message);
    if (previous) previous(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    captured = new QStringList;
    previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    // The previous handler is restored before the list is freed, so the handler never sees a
    // deleted list.
    qInstallMessageHandler(previous);
    delete captured;
    captured = nullptr;
}

const QStringList& LogCapture::lines() const
{
    return *captured;
}
