#pragma once

// The quick-ask panel's logging category (see platform/Logging.h for how to log).

#include <QLoggingCategory>

// The intent and card processes, the hand-over to the app.
Q_DECLARE_LOGGING_CATEGORY(lcAsk)
