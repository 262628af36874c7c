/*
 * Finds the language of a text, either by asking a translation service over HTTP or, when the
 * detector holds no API key, with the local detection. Both ways end in one completion that takes
 * a language, a confidence and an error. A service answer passes from the network reply through
 * the JSON decoding, which checks it level by level, to the first candidate for the text. Decoding
 * steps return a Result, and the first failure travels up unchanged to become the completion's
 * error.
 */
#include "speech/LanguageDetector.h"

#include "platform/BuildSettings.h"
#include "shared/JSONText.h"
#include "speech/LocalLanguageDetection.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace {

using Detection = LanguageDetector::Detection;

// The path says where in the answer the value sits, so a failure reads like "In the answer,
// data.detections[0][1].language is not a string".
Failure wrongType(const QString& path, const char* expected) {
    return Failure{QStringLiteral("In the answer, ") + path + QStringLiteral(" is not ") +
                   QLatin1String(expected)};
}

// A member of the answer that must be there with the right type.
Result<QJsonValue> required(const QJsonObject& object, const QString& path, const char* key,
                            bool (QJsonValue::*hasType)() const, const char* typeName) {
    const QJsonValue value = object.value(QLatin1String(key));
    const QString keyPath =
        path.isEmpty() ? QString::fromLatin1(key) : QString(path + u'.' + QLatin1String(key));
    // A missing member is undefined, whereas an explicit null is a value: null passes this test
    // and is reported as the wrong type below.
    if (value.isUndefined())
        return Failure{QStringLiteral("The answer has no ") + keyPath};
    if (!(value.*hasType)())
        return wrongType(keyPath, typeName);
    return value;
}

Result<Detection> decodeDetection(const QJsonValue& value, const QString& path) {
    if (!value.isObject())
        return wrongType(path, "an object");
    const QJsonObject object = value.toObject();
    Detection detection;
    const QJsonValue confidence = object.value(QLatin1String("confidence"));
    // Confidence may be absent or null and then keeps the value Detection starts with; present
    // with another type, it fails the whole answer.
    if (!confidence.isUndefined() && !confidence.isNull()) {
        if (!confidence.isDouble())
            return wrongType(path + QStringLiteral(".confidence"), "a number");
        detection.confidence = static_cast<float>(confidence.toDouble());
    }
    const auto isReliable = required(object, path, "isReliable", &QJsonValue::isBool, "a boolean");
    if (!isReliable)
        return Failure{isReliable.error()};
    const auto language = required(object, path, "language", &QJsonValue::isString, "a string");
    if (!language)
        return Failure{language.error()};
    detection.isReliable = isReliable->toBool();
    detection.language = language->toString();
    return detection;
}

// The outer list has one entry per text and the inner one its candidates, both in the answer's
// order. One malformed candidate discards everything decoded so far, while an empty candidate list
// is kept as it is.
Result<QList<QList<Detection>>> decodeDetections(const QJsonArray& texts, const QString& path) {
    QList<QList<Detection>> detections;
    for (qsizetype t = 0; t < texts.size(); ++t) {
        const QString textPath = path + QStringLiteral("[%1]").arg(t);
        if (!texts[t].isArray())
            return wrongType(textPath, "an array");
        const QJsonArray candidates = texts[t].toArray();
        // The reference stays valid because the outer list does not grow again until the next
        // round.
        QList<Detection>& decoded = detections.emplace_back();
        for (qsizetype c = 0; c < candidates.size(); ++c) {
            Result<Detection> detection =
                decodeDetection(candidates[c], textPath + QStringLiteral("[%1]").arg(c));
            if (!detection)
                return Failure{detection.error()};
            decoded.append(*detection);
        }
    }
    return detections;
}

// Finding no candidate is not an error: the completion then gets three empty values, so callers
// must not read a missing error as a language found.
void complete(const LanguageDetector::Completion& completion,
              const std::optional<Detection>& candidate) {
    if (candidate)
        completion(candidate->language, candidate->confidence, std::nullopt);
    else
        completion(std::nullopt, std::nullopt, std::nullopt);
}

std::optional<Detection> firstCandidate(const LanguageDetector::Data& data) {
    // Both levels need the check, since first() must not be called on an empty list.
    if (data.detections.isEmpty() || data.detections.first().isEmpty())
        return std::nullopt;
    return data.detections.first().first();
}

void completeWithAnswer(QNetworkReply& reply, const QString& apiKey,
                        const LanguageDetector::Completion& completion) {
    // Any answer is decoded, whatever its status; without one the request failed.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        // The reason must not carry the request's URL, which holds the key.
        QString reason = reply.errorString();
        // The key is not empty here, as detectLanguage sends no request without one; replacing an
        // empty string would scatter the marker through the whole reason.
        reason.replace(apiKey, QStringLiteral("(key)"));
        completion(std::nullopt, std::nullopt, Failure{reason});
        return;
    }
    // An error status with a JSON object that lacks "data" therefore ends as "The answer has no
    // data", not as a message about the status.
    const auto response = LanguageDetector::LanguageDetectionResponse::decode(reply.readAll());
    if (!response) {
        completion(std::nullopt, std::nullopt, Failure{response.error()});
        return;
    }
    complete(completion, firstCandidate(response->data));
}

} // namespace

Result<LanguageDetector::LanguageDetectionResponse>
LanguageDetector::LanguageDetectionResponse::decode(const QByteArray& body) {
    QString parseError;
    const std::optional<QJsonValue> parsed = JSONText::parse(body, &parseError);
    if (!parsed)
        return Failure{QStringLiteral("The answer is not JSON: ") + parseError};
    if (!parsed->isObject())
        return Failure{QStringLiteral("The answer is not a JSON object")};
    // The empty path marks the top level, so this member is named "data" and the next one
    // "data.detections".
    const auto data =
        required(parsed->toObject(), QString(), "data", &QJsonValue::isObject, "an object");
    if (!data)
        return Failure{data.error()};
    const auto detections = required(data->toObject(), QStringLiteral("data"), "detections",
                                     &QJsonValue::isArray, "an array");
    if (!detections)
        return Failure{detections.error()};
    auto decoded = decodeDetections(detections->toArray(), QStringLiteral("data.detections"));
    if (!decoded)
        return Failure{decoded.error()};
    return LanguageDetectionResponse{Data{std::move(*decoded)}};
}

LanguageDetector::LanguageDetector(QString googleCloudApiKey, QString translationBaseURL)
    : m_apiKey(std::move(googleCloudApiKey))
    , m_baseURL(std::move(translationBaseURL)) {}

// The settings are read once, at the first call; the same detector, with that key and base URL,
// serves every later call.
LanguageDetector& LanguageDetector::shared() {
    static LanguageDetector detector(BuildSettings::current().googleCloudApiKey,
                                     BuildSettings::current().translationBaseURL);
    return detector;
}

// Call this on the application's main thread: the network manager made below becomes a child of
// the application object, and Qt requires parent and child to live in the same thread.
void LanguageDetector::detectLanguage(const QString& text, Completion completion) {
    if (m_apiKey.isEmpty()) {
        // Detected at once, answered like the service: later, on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [candidate = LocalLanguageDetection::detect(text), completion = std::move(completion)] {
                complete(completion, candidate);
            },
            Qt::QueuedConnection);
        return;
    }
    QUrl url(m_baseURL + QStringLiteral("/language/translate/v2/detect"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_apiKey);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The text goes out as a single string, which is why only the first entry of the detections is
    // looked at later.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("q"), text}}).toJson(QJsonDocument::Compact);

    // A network access manager for each request: it goes with its answer, so
    // the completion runs even when this detector is gone by then.
    auto* network = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkReply* reply = network->post(request, body);
    // The key is captured by copy, not through this detector. The reply is a child of the manager
    // and goes with it; deleteLater is needed because the reply is still emitting its signal while
    // the handler runs.
    QObject::connect(reply, &QNetworkReply::finished, network,
                     [network, reply, apiKey = m_apiKey, completion = std::move(completion)] {
                         completeWithAnswer(*reply, apiKey, completion);
                         network->deleteLater();
                     });
}
