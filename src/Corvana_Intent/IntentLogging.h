#pragma once

// The intent extension's logging category (see platform/Logging.h for how to log).

#include <QLoggingCategory>

// Handling ChatWithAIIntent: the answer received, the conversation handed over.
Q_DECLARE_LOGGING_CATEGORY(lcIntent)
