/*
 * Defines the lcAsk category, with debug messages off by default.
 */
#include "tools/corvana-ask/AskLogging.h"

Q_LOGGING_CATEGORY(lcAsk, "corvana.ask", QtInfoMsg)
