/*
 * Routes Qt's messages by category: those starting with "corvana." become single lines on a
 * replaceable stream, and the rest go to the handler that was installed before. One mutex covers
 * both the stream pointer and the writing, so a change of stream cannot fall in the middle of a
 * line.
 */
#include "platform/Logging.h"

#include "platform/LogLine.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <string_view>
#include <utility>

Q_LOGGING_CATEGORY(lcPlatform, "corvana.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRemoteConfig, "corvana.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatformUi, "corvana.platform.ui", QtInfoMsg)

namespace {
std::mutex streamMutex;
std::FILE* lineStream = stdout;
// Qt's own handler, set once by install() before anything logs.
QtMessageHandler qtHandler = nullptr;

bool isOurs(const QMessageLogContext& context) {
    return context.category && std::string_view(context.category).starts_with("corvana.");
}

void writeLine(const QString& message) {
    const std::string line = LogLine::of(message.toUtf8().toStdString());
    const std::lock_guard lock(streamMutex);
    std::fwrite(line.data(), 1, line.size(), lineStream);
    std::fflush(lineStream);
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isOurs(context))
        writeLine(message);
    else
        qtHandler(type, context, message);
}
} // namespace

void Logging::install(std::FILE* stream) {
    setStream(stream);
    // The pattern shapes only what Qt's handler prints; writeLine gets the bare message.
    qSetMessagePattern(QStringLiteral("%{category} %{type}: %{message}"));
    const QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    // A repeated install gets handleMessage itself back, and storing that would make it call
    // itself without end.
    if (previous != handleMessage)
        qtHandler = previous;
}

std::FILE* Logging::setStream(std::FILE* stream) {
    const std::lock_guard lock(streamMutex);
    return std::exchange(lineStream, stream);
}
