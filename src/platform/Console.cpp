/*
 * Sends each line, unquoted and at info level, to one logging category.
 */
#include "platform/Console.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcConsole, "corvana.console", QtInfoMsg)
} // namespace

void Console::log(const QString& line) {
    qCInfo(lcConsole).noquote() << line;
}
