#pragma once

// An analytics reporter for tests that records every event and user property
// it is given and the switches' last states.

#include "platform/analytics/AnalyticsReporter.h"

#include <optional>
#include <utility>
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

    void setUserProperty(const QString& name, const QString& value) override {
        userProperties.emplace_back(name, value);
    }
    void setAdvertiserTrackingEnabled(bool enabled) override {
        advertiserTrackingEnabled = enabled;
    }
    void setAdvertiserIDCollectionEnabled(bool enabled) override {
        advertiserIDCollectionEnabled = enabled;
    }

    std::vector<Event> events;
    // (name, value) in the order they were set.
    std::vector<std::pair<QString, QString>> userProperties;
    // Unset until the switch is set.
    std::optional<bool> advertiserTrackingEnabled;
    std::optional<bool> advertiserIDCollectionEnabled;
};
