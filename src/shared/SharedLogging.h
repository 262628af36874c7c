#pragma once

// The logging category of the code the three programs share (see
// platform/Logging.h for how to log).

#include <QLoggingCategory>

// Calls to the backend: the request token, the chat and image endpoints.
Q_DECLARE_LOGGING_CATEGORY(lcClients)
