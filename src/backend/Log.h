#pragma once

// The backend's console log, without Qt: one line per entry on standard
// output, line breaks spelled out (platform/LogLine.h). Safe from any thread.
// An entry never carries a key, a token or what a user wrote: a request is
// logged by method, path without its query, status and time.

#include <string_view>

namespace Log {
void write(std::string_view entry);
} // namespace Log
