/*
 * Fetches a request token and hands it to the caller's next step, which can pass it to
 * generateImage(), whose JSON answer read() then reduces to a URL or an error message.
 */
#include "clients/OpenAIGenerateAPI.h"

#include "platform/BuildSettings.h"

#include <QJsonArray>

OpenAIGenerateAPI::OpenAIGenerateAPI(QString tokenEndpointURL)
    : tokenURL(std::move(tokenEndpointURL)) {}

std::shared_ptr<OpenAIGenerateAPI> OpenAIGenerateAPI::create(QString tokenURL) {
    // std::make_shared cannot reach the private constructor; shared_from_this() below needs this
    // shared ownership.
    return std::shared_ptr<OpenAIGenerateAPI>(new OpenAIGenerateAPI(std::move(tokenURL)));
}

// A missing key or index yields an undefined QJsonValue, so a body with an empty "data" array
// falls through to "error" without a check at each level.
OpenAIGenerateAPI::Answer OpenAIGenerateAPI::read(const QJsonValue& value) {
    // "error" is only consulted when "data" does not yield a URL.
    const QJsonValue url = value[QStringLiteral("data")][0][QStringLiteral("url")];
    if (url.isString())
        return {url.toString(), std::nullopt};
    const QJsonValue message = value[QStringLiteral("error")][QStringLiteral("message")];
    if (message.isString())
        return {std::nullopt, message.toString()};
    return {};
}

void OpenAIGenerateAPI::fetchRequestToken(QString prompt, Next next, Completion completion) {
    // Holding self keeps the client alive until the token arrives, even if the caller drops its
    // pointer.
    ImageRequest::fetchToken(QUrl(tokenURL),
                             [self = shared_from_this(), prompt = std::move(prompt),
                              next = std::move(next), completion = std::move(completion)](
                                 std::int64_t token) { next(prompt, token, completion); });
}

void OpenAIGenerateAPI::generateImage(const QString& prompt, std::int64_t token,
                                      Completion completion) {
    // The cast on token selects QJsonValue's qint64 constructor, which would be ambiguous where
    // std::int64_t is long.
    const QJsonObject body{
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("model"), QStringLiteral("dall-e-3")},
        {QStringLiteral("token"), static_cast<qint64>(token)},
        {QStringLiteral("n"), 1},
        {QStringLiteral("size"), QStringLiteral("1024x1024")},
        {QStringLiteral("quality"), QStringLiteral("standard")},
    };
    ImageRequest::send(
        QUrl(BuildSettings::current().backendBaseURL + QStringLiteral("/api_generate_image.php")),
        body,
        [self = shared_from_this(), completion = std::move(completion)](
            const ImageRequest::Outcome& outcome) { completion(outcome); });
}
