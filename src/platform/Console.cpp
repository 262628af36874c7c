#include "platform/Console.h"

#include <mutex>

namespace {
std::mutex consoleMutex;
std::FILE* consoleStream = nullptr;
} // namespace

void Console::setStream(std::FILE* stream) {
    const std::lock_guard lock(consoleMutex);
    consoleStream = stream;
}

void Console::log(const QString& line) {
    QString oneLine = line;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    const QByteArray bytes = oneLine.toUtf8() + '\n';
    const std::lock_guard lock(consoleMutex);
    std::FILE* stream = consoleStream ? consoleStream : stdout;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}
