#pragma once

// An analytics reporter for tests that records every event it is given.

#include "platform/analytics/AnalyticsReporter.h"

#include <vector>

class RecordingAnalyticsReporter : public AnalyticsReporter {
public:
    struct Event {
        QString name;
        Parameters parameters;
    };

    // Configures a new recorder as the process's reporter; it lives until the
    // next configure call.
    static RecordingAnalyticsReporter& install() {
        auto recorder = std::make_unique<RecordingAnalyticsReporter>();
        RecordingAnalyticsReporter& installed = *recorder;
        configure(std::move(recorder));
        return installed;
    }

    void logEvent(const QString& name, const Parameters& parameters) override {
        events.push_back({name, parameters});
    }

    std::vector<Event> events;
};
