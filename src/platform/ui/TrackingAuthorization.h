#pragma once

// The request for the user's permission to keep usage statistics. The first
// request shows the consent dialog over the window; the answer is stored, so
// that later requests get it back without asking. A dialog closed without an
// answer reports notDetermined and the next request asks again. With
// CORVANA_NO_TRACKING_PROMPT=1 in the environment asking is not allowed and
// every request reports restricted. Main thread only.

#include <QString>

#include <functional>

class DefaultsStore;
class QWidget;

class TrackingAuthorization {
public:
    // The stored answer (a TrackingAuthorizationStatus, denied or authorized).
    static inline const QString statusKey = QStringLiteral("TrackingAuthorizationStatus");

    // Reports a TrackingAuthorizationStatus to completion, always later from
    // the event loop, never inside this call. The dialog is presented over the
    // topmost screen of window; a request made while it is shown waits for
    // the same answer. A window without a screen gets notDetermined. defaults
    // must outlive the dialog.
    static void requestTrackingAuthorization(QWidget* window, DefaultsStore& defaults,
                                             std::function<void(int status)> completion);
};
