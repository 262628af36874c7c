/*
 * Defines the logging categories, whose common prefix lets one filter rule cover them.
 */
#include "AppLogging.h"

// QtInfoMsg leaves debug messages off until a rule such as corvana.*.debug=true enables them.
Q_LOGGING_CATEGORY(lcStorage, "corvana.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStream, "corvana.stream", QtInfoMsg)
Q_LOGGING_CATEGORY(lcChat, "corvana.chat", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "corvana.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAnalytics, "corvana.analytics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSpeech, "corvana.speech", QtInfoMsg)
