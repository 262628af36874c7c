#pragma once

// The app's logging categories (see platform/Logging.h for how to log; calls
// to the backend log through lcClients of shared/SharedLogging.h).

#include <QLoggingCategory>

// Chats, favourites, image history and the files kept for them (storage/).
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
// The streamed answer: the request body sent and the events read back.
Q_DECLARE_LOGGING_CATEGORY(lcStream)
// The chat screen and its cells (chat/).
Q_DECLARE_LOGGING_CATEGORY(lcChat)
// The window, its tabs and the library screens (shell/, library/).
Q_DECLARE_LOGGING_CATEGORY(lcUi)
// The app's analytics events (analytics/).
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)
// Reading aloud, voices and language detection (speech/).
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)
