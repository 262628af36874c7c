#pragma once

// The terminal side of corvana-ask: one question, no window. With print the
// answer text goes to standard output; with handOver the exchange is handed to
// the app as the panel's Continue does (after printing, when both are asked
// for). No answer, or a hand-over that fails, is one line on standard error
// and exit code 1.

#include "tools/corvana-ask/AskPrograms.h"

#include <QString>

namespace TerminalAsk {
struct Request {
    QString question;
    bool print = false;
    bool handOver = false;
};

// Runs the request in the running (core) application's event loop; returns
// the exit code.
int run(const AskPrograms& programs, const Request& request);
} // namespace TerminalAsk
