#pragma once

// The app's reaction to the user's tracking answer: the analytics reporter's
// two advertiser switches follow it, and the first answer of the process
// starts the search-ads attribution on a background thread, whatever it was.
// Main thread.

#include <QString>

class TrackingAuthorizationHandler {
public:
    // "Not Determined", "Restricted", "Denied", "Authorized", or "Unknown"
    // for a value that is no status.
    static QString statusName(int status);

    // status: 0 not determined (switches unchanged), 1 restricted or 2 denied
    // (both off), 3 authorized (both on); any other value
    // (unrecognised) turns both off too. The attribution goes to the
    // adServicesAttributionURL build setting with the configured token source.
    static void handleTrackingAuthorization(int status);
};
