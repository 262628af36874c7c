#pragma once

// LanguageDetector: the language of a text, from the Translation service's
// "detect" method (POST translationBaseURL/language/translate/v2/detect?key=KEY
// with {"q": text}; the URL holds the key and is never logged). The HTTP
// status is not examined: whatever body arrives is decoded, and the first
// candidate of the first text is taken as it is. With an empty key the
// language is detected on this machine (CLD2) instead, with the same
// completion.

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

class LanguageDetector {
public:
    struct Detection {
        std::optional<float> confidence;
        bool isReliable = false;
        QString language;
    };
    struct Data {
        QList<QList<Detection>> detections;
    };
    struct LanguageDetectionResponse {
        Data data;
        // The response of a body, with exactly the keys "data", "detections",
        // "confidence" (may be absent), "isReliable" and "language"; other
        // keys are ignored, a missing required key or a value of the wrong
        // type fails the whole decoding.
        static Result<LanguageDetectionResponse> decode(const QByteArray& body);
    };

    // Runs once on the main thread: a language (its confidence if given), or
    // the failure, or all three absent when no candidate came back.
    using Completion =
        std::function<void(std::optional<QString> language, std::optional<float> confidence,
                           std::optional<Failure> error)>;

    // A detector on the service at translationBaseURL with googleCloudApiKey.
    LanguageDetector(QString googleCloudApiKey, QString translationBaseURL);

    // The process's detector, on the build settings.
    static LanguageDetector& shared();

    void detectLanguage(const QString& text, Completion completion);

private:
    QString m_apiKey;
    QString m_baseURL;
};
