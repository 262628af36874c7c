#pragma once

// The user's answer to the request to keep usage statistics, as the tracking
// request reports it.

namespace TrackingAuthorizationStatus {
// Not asked yet, or the dialog was closed without an answer: asked again next time.
constexpr int notDetermined = 0;
// Asking is not allowed on this system (CORVANA_NO_TRACKING_PROMPT=1).
constexpr int restricted = 1;
constexpr int denied = 2;
constexpr int authorized = 3;
} // namespace TrackingAuthorizationStatus
