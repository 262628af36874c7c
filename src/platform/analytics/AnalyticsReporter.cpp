#include "platform/analytics/AnalyticsReporter.h"

#include "platform/AppPaths.h"
#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
std::unique_ptr<AnalyticsReporter>& configuredReporter() {
    static std::unique_ptr<AnalyticsReporter> reporter;
    return reporter;
}
} // namespace

void AnalyticsReporter::configure(std::unique_ptr<AnalyticsReporter> reporter) {
    configuredReporter() = std::move(reporter);
}

AnalyticsReporter* AnalyticsReporter::configured() {
    return configuredReporter().get();
}

QString FileAnalyticsReporter::defaultFilePath() {
    return AppPaths::dataDirectory() + QStringLiteral("/analytics/events.jsonl");
}

FileAnalyticsReporter::FileAnalyticsReporter(QString filePath)
    : m_filePath(std::move(filePath)) {}

void FileAnalyticsReporter::logEvent(const QString& name, const Parameters& parameters) {
    QJsonObject parameterObject;
    for (auto parameter = parameters.begin(); parameter != parameters.end(); ++parameter)
        parameterObject.insert(parameter.key(), parameter.value());
    const QJsonObject event{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("name"), name},
        {QStringLiteral("parameters"), parameterObject},
    };
    // One write of a whole line, so that events never interleave mid-line.
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';

    QFile file(m_filePath);
    const bool written = QDir().mkpath(QFileInfo(m_filePath).absolutePath()) &&
                         file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(line) == line.size();
    if (!written)
        qCInfo(lcPlatform).noquote() << QStringLiteral("Analytics event not recorded in ") +
                                            m_filePath + QStringLiteral(": ") + file.errorString();
}
