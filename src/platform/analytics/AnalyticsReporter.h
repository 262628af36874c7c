#pragma once

// The analytics event reporter: the interface usage events and user
// properties go through, the one reporter configured for the process (none:
// everything is dropped), and the file reporter that appends each event and
// each user property as one JSON line to <data>/analytics/events.jsonl.
// Reporting is fire-and-forget: a reporter never reports back and a failure of
// it changes nothing for the caller. Main thread only.

#include <QMap>
#include <QString>

#include <memory>

class QJsonObject;

class AnalyticsReporter {
public:
    using Parameters = QMap<QString, QString>;

    virtual ~AnalyticsReporter() = default;
    virtual void logEvent(const QString& name, const Parameters& parameters) = 0;
    virtual void setUserProperty(const QString& name, const QString& value) = 0;
    // The two advertiser switches, set from the user's tracking answer.
    virtual void setAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void setAdvertiserIDCollectionEnabled(bool enabled) = 0;

    // Makes reporter the process's reporter (at launch); nullptr removes it.
    static void configure(std::unique_ptr<AnalyticsReporter> reporter);
    // The configured reporter, or nullptr when none is.
    static AnalyticsReporter* configured();
};

// The switches are kept in switches.json beside the events file, so that the
// user's answer holds across restarts; both are off until set. Nothing is
// written while advertiser tracking is off: usage is recorded on this machine
// only with the user's consent.
class FileAnalyticsReporter : public AnalyticsReporter {
public:
    // <data>/analytics/events.jsonl
    static QString defaultFilePath();

    // Appends to filePath, creating it and its folder when missing; reads the
    // stored switches.
    explicit FileAnalyticsReporter(QString filePath = defaultFilePath());

    // {"name": ..., "parameters": {...}, "time": ISO-8601 UTC} on a line of its own.
    void logEvent(const QString& name, const Parameters& parameters) override;
    // {"userProperty": name, "value": value, "time": ISO-8601 UTC} on a line of its own.
    void setUserProperty(const QString& name, const QString& value) override;
    void setAdvertiserTrackingEnabled(bool enabled) override;
    void setAdvertiserIDCollectionEnabled(bool enabled) override;

    bool advertiserTrackingEnabled() const { return m_trackingEnabled; }
    bool advertiserIDCollectionEnabled() const { return m_idCollectionEnabled; }

private:
    QString switchesFilePath() const;
    void storeSwitches();
    void appendLine(QJsonObject entry);

    QString m_filePath;
    bool m_trackingEnabled = false;
    bool m_idCollectionEnabled = false;
};
