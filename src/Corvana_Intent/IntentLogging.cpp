/*
 * Defines the intent category, with debug messages off unless logging rules enable them.
 */
#include "Corvana_Intent/IntentLogging.h"

Q_LOGGING_CATEGORY(lcIntent, "corvana.intent", QtInfoMsg)
