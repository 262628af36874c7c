/*
 * Appends usage events and user properties to a local file, one JSON object per line, and holds
 * the process's configured reporter. Both kinds of entry pass through appendLine, which drops them
 * while tracking is off and otherwise adds the time. The two switches live in a separate file
 * beside the events; the constructor reads them, so a choice made in one run governs the next.
 * Failures to write are logged and not returned to the caller.
 */
#include "platform/analytics/AnalyticsReporter.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {
// The one slot behind configure() and configured(), created on first use so that it does not
// depend on the order in which static objects are set up.
std::unique_ptr<AnalyticsReporter>& configuredReporter() {
    static std::unique_ptr<AnalyticsReporter> reporter;
    return reporter;
}
} // namespace

void AnalyticsReporter::configure(std::unique_ptr<AnalyticsReporter> reporter) {
    configuredReporter() = std::move(reporter);
}

// Null until a reporter is configured. A later configure() destroys the old reporter, so the
// pointer should not be kept across it.
AnalyticsReporter* AnalyticsReporter::configured() {
    return configuredReporter().get();
}

QString FileAnalyticsReporter::defaultFilePath() {
    return AppPaths::dataDirectory() + QStringLiteral("/analytics/events.jsonl");
}

namespace {
// Used for both reading and writing the switches file; changing a key makes the stored choice read
// as false.
const QString trackingKey = QStringLiteral("advertiserTrackingEnabled");
const QString idCollectionKey = QStringLiteral("advertiserIDCollectionEnabled");
} // namespace

FileAnalyticsReporter::FileAnalyticsReporter(QString filePath)
    : m_filePath(std::move(filePath)) {
    QFile file(switchesFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Content that is not a JSON object gives an empty one here, so both switches become false.
    const QJsonObject switches = QJsonDocument::fromJson(file.readAll()).object();
    m_trackingEnabled = switches.value(trackingKey).toBool(false);
    m_idCollectionEnabled = switches.value(idCollectionKey).toBool(false);
}

void FileAnalyticsReporter::logEvent(const QString& name, const Parameters& parameters) {
    QJsonObject parameterObject;
    for (auto parameter = parameters.begin(); parameter != parameters.end(); ++parameter)
        parameterObject.insert(parameter.key(), parameter.value());
    appendLine({
        {QStringLiteral("name"), name},
        {QStringLiteral("parameters"), parameterObject},
    });
}

void FileAnalyticsReporter::setUserProperty(const QString& name, const QString& value) {
    appendLine({
        {QStringLiteral("userProperty"), name},
        {QStringLiteral("value"), value},
    });
}

// The switches are set each time the tabs appear: the file is written only
// when one of them changes.
void FileAnalyticsReporter::setAdvertiserTrackingEnabled(bool enabled) {
    // The exchange stores the new value and returns the old: going from false to true yields
    // false, which differs, and the file is written. A second true writes nothing.
    if (std::exchange(m_trackingEnabled, enabled) != enabled)
        storeSwitches();
}

void FileAnalyticsReporter::setAdvertiserIDCollectionEnabled(bool enabled) {
    if (std::exchange(m_idCollectionEnabled, enabled) != enabled)
        storeSwitches();
}

QString FileAnalyticsReporter::switchesFilePath() const {
    return QFileInfo(m_filePath).absolutePath() + QStringLiteral("/switches.json");
}

// Both switches are written together because the file is replaced as a whole; writing just the
// changed one would lose the other.
void FileAnalyticsReporter::storeSwitches() {
    const QJsonObject switches{
        {trackingKey, m_trackingEnabled},
        {idCollectionKey, m_idCollectionEnabled},
    };
    const QString path = switchesFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const Result<void> written =
        AtomicFile::write(path, QJsonDocument(switches).toJson(QJsonDocument::Compact));
    if (!written)
        qCInfo(lcPlatform).noquote() << QStringLiteral("Analytics switches not stored in ") + path +
                                            QStringLiteral(": ") + written.error();
}

void FileAnalyticsReporter::appendLine(QJsonObject entry) {
    // Entries made while tracking is off are discarded, not held back for later.
    if (!m_trackingEnabled)
        return;
    entry.insert(QStringLiteral("time"),
                 QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    // One write of a whole line, so that lines never interleave.
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';

    QFile file(m_filePath);
    // The steps run in order and stop at the first failure: the directory must exist before the
    // file can be created in it. A write shorter than the line also counts as a failure.
    const bool written = QDir().mkpath(QFileInfo(m_filePath).absolutePath()) &&
                         file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(line) == line.size();
    if (!written)
        qCInfo(lcPlatform).noquote() << QStringLiteral("Analytics entry not recorded in ") +
                                            m_filePath + QStringLiteral(": ") + file.errorString();
}
