/*
 * Builds the finished line first, then writes and flushes it under one lock, so entries from
 * several threads do not mix.
 */
#include "backend/Log.h"

#include "platform/LogLine.h"

#include <cstdio>
#include <mutex>

void Log::write(std::string_view entry) {
    static std::mutex streamMutex;
    const std::string line = LogLine::of(entry);
    const std::lock_guard lock(streamMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
