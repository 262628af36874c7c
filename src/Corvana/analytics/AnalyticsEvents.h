#pragma once

// The catalogue of the app's usage events and the one rule every event is
// sent by: the event id as the name, and exactly the three text parameters
// "item_id" (the id again), "item_name" and "content_type".

#include <QString>

#include <array>

struct AnalyticsEvent {
    const char* id;
    const char* itemName;
    // "success" (a screen opened), "button" (a message button), "dialog" (a
    // menu or settings choice) or "display" (an introduction page shown).
    const char* contentType;
};

const std::array<AnalyticsEvent, 24>& analyticsEventCatalogue();

// Sends the catalogue's event eventId to the configured reporter (dropped when
// none is configured). An id outside the catalogue is logged and not sent.
void logAnalyticsEvent(const QString& eventId);
