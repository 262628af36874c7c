/*
 * Posts an attribution token to a server and turns the JSON object that comes back into user
 * properties. The token is read on the caller's thread; the request, its answer and the completion
 * callback then run on the main thread. A failure at any stage is logged and ends the work without
 * setting properties, and the callback, if given, still runs. Nothing is retried.
 */
#include "analytics/SearchAdsAttribution.h"

#include "AppLogging.h"
#include "platform/AttributionTokenSource.h"
#include "platform/analytics/AnalyticsReporter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <optional>

namespace {

constexpr int transferTimeoutMilliseconds = 30'000;

enum class ValueType { Integer, String };

// Ties a key of the answer to the type its value must have and the property it fills.
struct CampaignKey {
    const char* key;
    ValueType type;
    const char* userProperty;
};

constexpr CampaignKey campaignKeys[] = {
    {"attribution", ValueType::Integer, "asa_attribution"},
    {"orgId", ValueType::Integer, "asa_orgId"},
    {"campaignId", ValueType::Integer, "asa_campaignId"},
    {"conversionType", ValueType::String, "asa_conversionType"},
    {"clickDate", ValueType::String, "asa_clickDate"},
    {"adGroupId", ValueType::Integer, "asa_adGroupId"},
    {"countryOrRegion", ValueType::String, "asa_countryOrRegion"},
    {"keywordId", ValueType::Integer, "asa_keywordId"},
    {"creativeSetId", ValueType::Integer, "asa_creativeSetId"},
};

// The value as property text when it has the expected type: a whole number
// (true and false read as 1 and 0) or a string.
std::optional<QString> propertyText(const QJsonValue& value, ValueType type) {
    if (type == ValueType::String)
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    // Booleans need their own case because isDouble() is false for them: true becomes "1".
    if (value.isBool())
        return QString::number(value.toBool() ? 1 : 0);
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives 0 for a number that is not whole, so 1.5 comes back as 0, differs from the
    // original and is refused, while a real 0 passes.
    const qint64 integer = value.toInteger();
    if (static_cast<double>(integer) != value.toDouble())
        return std::nullopt;
    return QString::number(integer);
}

// The call is queued even when made on the main thread, so work never runs before this function
// returns. It needs a living application object and a running event loop.
void runOnMainThread(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// A JSON text of any kind, a bare number or string included.
std::optional<QJsonValue> parseJson(const QByteArray& body, QString* error) {
    // The brackets make any value an array element, so true parses as [true]. They would also let
    // "1,2" through as two elements, hence the size check below.
    QJsonParseError parseError;
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || wrapped.array().size() != 1) {
        *error = parseError.error != QJsonParseError::NoError
                     ? parseError.errorString()
                     : QStringLiteral("more than one value");
        return std::nullopt;
    }
    return wrapped.array().first();
}

// Called once the reply has finished, so readAll() yields the whole body.
void handleAnswer(QNetworkReply& reply) {
    // An answer with an error status still carries a body to read; only a
    // request that got no answer at all has failed.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        qCInfo(lcAnalytics).noquote()
            << QStringLiteral("Search Ads attribution request failed: ") + reply.errorString();
        return;
    }
    QString error;
    const std::optional<QJsonValue> answer = parseJson(reply.readAll(), &error);
    if (!answer) {
        qCInfo(lcAnalytics).noquote()
            << QStringLiteral("Search Ads attribution answer is not JSON: ") + error;
        return;
    }
    if (!answer->isObject()) {
        qCInfo(lcAnalytics).noquote()
            << QStringLiteral("Search Ads attribution answer is not a JSON object; nothing set");
        return;
    }
    const QJsonObject record = answer->toObject();
    qCInfo(lcAnalytics).noquote() << QStringLiteral("Search Ads attribution info: ") +
                                         QString::fromUtf8(
                                             QJsonDocument(record).toJson(QJsonDocument::Compact));
    SearchAdsAttribution::setUserProperties(record);
}

// Must run on the main thread, since the new manager is parented to the application object, which
// lives there.
void post(const QString& token, const QUrl& url, std::function<void()> finished) {
    auto* network = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    // A stalled transfer is aborted after this time and the reply still finishes, so the callback
    // is not left waiting.
    request.setTransferTimeout(transferTimeoutMilliseconds);
    QNetworkReply* reply = network->post(request, token.toUtf8());
    QObject::connect(reply, &QNetworkReply::finished, network,
                     [network, reply, finished = std::move(finished)] {
                         handleAnswer(*reply);
                         // The reply is a child of the manager and goes with it. Deletion is
                         // deferred because this code runs inside the reply's own signal.
                         network->deleteLater();
                         if (finished)
                             finished();
                     });
}

} // namespace

void SearchAdsAttribution::sendSearchAdsAttribution(const AttributionTokenSource& source,
                                                    const QUrl& url,
                                                    std::function<void()> finished) {
    // The source is used only here, before returning, so it need not outlive the call.
    const Result<QString> token = source.attributionToken();
    if (!token) {
        qCInfo(lcAnalytics).noquote()
            << QStringLiteral("Search Ads attribution not sent: ") + token.error();
        if (finished)
            runOnMainThread(std::move(finished));
        return;
    }
    // The lambda is mutable so that the callback can be moved on instead of copied.
    runOnMainThread([token = *token, url, finished = std::move(finished)]() mutable {
        post(token, url, std::move(finished));
    });
}

// Each key stands alone: one that is absent or has the wrong type is skipped and the rest are
// still set. With orgId 55 and clickDate 7, asa_orgId becomes "55" and asa_clickDate is left
// untouched, because clickDate must be a string.
void SearchAdsAttribution::setUserProperties(const QJsonObject& record) {
    AnalyticsReporter* reporter = AnalyticsReporter::configured();
    if (!reporter)
        return;
    for (const CampaignKey& campaignKey : campaignKeys) {
        const QJsonValue value = record.value(QLatin1String(campaignKey.key));
        if (const std::optional<QString> text = propertyText(value, campaignKey.type))
            reporter->setUserProperty(QLatin1String(campaignKey.userProperty), *text);
    }
}
