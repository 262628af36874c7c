/*
 * Sends an image with a prompt to the backend in two steps. fetchRequestToken gets a token and
 * hands it with the inputs to next, and analyzeImage posts all three; answerText picks the text
 * out of a parsed answer. Both requests keep the object alive until their callback is released.
 */
#include "clients/OpenAIAnalyzeAPI.h"

#include "platform/BuildSettings.h"

#include <QJsonArray>

namespace {
QUrl backendURL(const QString& path) {
    return QUrl(BuildSettings::current().backendBaseURL + path);
}
} // namespace

OpenAIAnalyzeAPI::OpenAIAnalyzeAPI(QString tokenEndpointURL)
    : tokenURL(std::move(tokenEndpointURL)) {}

// The request methods call shared_from_this, which needs an object already owned by a shared_ptr,
// as it is when made here.
std::shared_ptr<OpenAIAnalyzeAPI> OpenAIAnalyzeAPI::create(QString tokenURL) {
    return std::shared_ptr<OpenAIAnalyzeAPI>(new OpenAIAnalyzeAPI(std::move(tokenURL)));
}

std::optional<QString> OpenAIAnalyzeAPI::answerText(const QJsonValue& value) {
    // A missing key, an empty array or a wrong type yields an undefined value at each lookup, so
    // the whole path needs only the check below.
    const QJsonValue message = value[QStringLiteral("choices")][0][QStringLiteral("message")];
    const QJsonValue content = message[QStringLiteral("content")];
    if (!message.isObject() || !content.isString())
        return std::nullopt;
    return content.toString();
}

void OpenAIAnalyzeAPI::fetchRequestToken(QString image, QString prompt, Next next,
                                         Completion completion) {
    ImageRequest::fetchToken(backendURL(QStringLiteral("/tokens.php")),
                             [self = shared_from_this(), image = std::move(image),
                              prompt = std::move(prompt), next = std::move(next),
                              completion = std::move(completion)](std::int64_t token) {
                                 next(image, prompt, token, completion);
                             });
}

void OpenAIAnalyzeAPI::analyzeImage(const QString& image, const QString& prompt, std::int64_t token,
                                    Completion completion) {
    // The cast selects QJsonValue's qint64 constructor also where std::int64_t is a different
    // type, such as long.
    const QJsonObject body{
        {QStringLiteral("image"), image},
        {QStringLiteral("token"), static_cast<qint64>(token)},
        {QStringLiteral("prompt"), prompt},
    };
    // self is not used in the callback; holding it keeps the object alive until the answer is
    // delivered.
    ImageRequest::send(backendURL(QStringLiteral("/api_generic_image.php")), body,
                       [self = shared_from_this(), completion = std::move(completion)](
                           const ImageRequest::Outcome& outcome) { completion(outcome); });
}
