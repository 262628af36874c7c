#pragma once

// The console log: one line per call on standard output (or the stream chosen
// with setStream, e.g. standard error in a process whose standard output
// carries a protocol). Line breaks inside a message are written as "\n" so
// that every entry stays on one line. Safe to call from any thread.

#include <QString>

#include <cstdio>

namespace Console {
void log(const QString& line);
void setStream(std::FILE* stream);
} // namespace Console
