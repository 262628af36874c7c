#pragma once

// The analytics event reporter: the interface usage events go through, the
// one reporter configured for the process (none: events are dropped), and the
// file reporter that appends each event as one JSON line to
// <data>/analytics/events.jsonl. Reporting is fire-and-forget: a reporter
// never reports back and a failure of it changes nothing for the caller.
// Main thread only.

#include <QMap>
#include <QString>

#include <memory>

class AnalyticsReporter {
public:
    using Parameters = QMap<QString, QString>;

    virtual ~AnalyticsReporter() = default;
    virtual void logEvent(const QString& name, const Parameters& parameters) = 0;

    // Makes reporter the process's reporter (at launch); nullptr removes it.
    static void configure(std::unique_ptr<AnalyticsReporter> reporter);
    // The configured reporter, or nullptr when none is.
    static AnalyticsReporter* configured();
};

class FileAnalyticsReporter : public AnalyticsReporter {
public:
    // <data>/analytics/events.jsonl
    static QString defaultFilePath();

    // Appends to filePath, creating it and its folder when missing.
    explicit FileAnalyticsReporter(QString filePath = defaultFilePath());

    // {"name": ..., "parameters": {...}, "time": ISO-8601 UTC} on a line of its own.
    void logEvent(const QString& name, const Parameters& parameters) override;

private:
    QString m_filePath;
};
