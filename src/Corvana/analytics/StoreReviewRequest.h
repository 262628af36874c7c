#pragma once

// Asking for a store rating once per installation: after the first completed
// answer, over the active window. Main thread.

#include "platform/DefaultsStore.h"

#include <QString>

class StoreReviewRequest {
public:
    // Absent or true: a request is still due; false: it has been made.
    static inline const QString reviewDueKey = QStringLiteral("userCheckForReviewPreferences");

    // Stores false under reviewDueKey in every case; when the request was
    // still due and a window of the app is active, requests the review there.
    static void requestReviewIfNeeded(DefaultsStore& defaults = DefaultsStore::standard());
};
