/*
 * Performs the two-step chat call: a token request, then a JSON POST built from the messages, the
 * token, the selected model and the API token from remote config. The messages and the completion
 * travel through the first step's callback into the second step. Model and API token are read when
 * the second body is built, so a change made during the first step takes effect. Both callbacks
 * hold a shared_ptr to the client, which therefore has to be owned by one, as create() ensures.
 */
#include "shared/OpenAIHTTPAPI.h"

#include "platform/RemoteConfigService.h"
#include "shared/AIModel.h"
#include "shared/BackendExchange.h"
#include "shared/GlobalSettings.h"
#include "shared/RemoteConfigValues.h"
#include "shared/RequestToken.h"
#include "shared/SharedLogging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString errorLine = QStringLiteral("Error in callOpenAICorvanaAPI response ");

// Builds the outgoing array in the order of the messages. Only this copy gets the answer
// instruction; the caller's messages stay as they are.
QJsonArray messageArray(const OpenAIHTTPAPI::Messages& messages, AIModel model) {
    QJsonArray array;
    for (const Message& message : messages)
        array.append(QJsonObject{{QStringLiteral("role"), message.role},
                                 {QStringLiteral("content"), message.content}});
    // An empty list has no last message to extend, so it goes out as an empty array without the
    // instruction.
    if (!array.isEmpty()) {
        // The instruction goes into the last message, whatever its role.
        QJsonObject last = array.last().toObject();
        // The instruction follows on a new line: a last content of "Hi" becomes "Hi", a line feed,
        // then the instruction for the model.
        last[QStringLiteral("content")] = QString(last.value(QStringLiteral("content")).toString() +
                                                  QLatin1Char('\n') + answerInstruction(model));
        // last is a detached copy, so the change reaches the array only through this replacement.
        array.replace(array.size() - 1, last);
    }
    return array;
}

QByteArray requestBody(const OpenAIHTTPAPI::Messages& messages, std::int64_t token) {
    // Read once, so that the model name, the array key, the instruction and the reasoning effort
    // in one body belong to the same model.
    const AIModel model = GlobalSettings::selectedModel();
    const std::optional<QString> apiToken =
        RemoteConfigService::shared().stringValue(RemoteConfigValues::apiTokenKey);
    QJsonObject body{
        {QStringLiteral("model"), requestModelName(model)},
        {QStringLiteral("token"), static_cast<qint64>(token)},
        {QStringLiteral("apitoken"), apiToken ? QJsonValue(*apiToken) : QJsonValue()},
        {messageArrayKey(model), messageArray(messages, model)},
    };
    // For a model without a reasoning effort the key is left out altogether, not sent as null.
    if (const std::optional<QString> effort = reasoningEffort(model))
        body.insert(QStringLiteral("reasoning_effort"), *effort);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

OpenAIHTTPAPI::OpenAIHTTPAPI(QByteArray chatURLBytes, QString tokenEndpointURL)
    : bValue(std::move(chatURLBytes))
    , tokenURL(std::move(tokenEndpointURL)) {}

std::shared_ptr<OpenAIHTTPAPI> OpenAIHTTPAPI::create(QByteArray bValue, QString tokenURL) {
    // The constructor is private and out of reach of make_shared, hence the plain new.
    return std::shared_ptr<OpenAIHTTPAPI>(
        new OpenAIHTTPAPI(std::move(bValue), std::move(tokenURL)));
}

void OpenAIHTTPAPI::fetchRequestToken(Messages messages, Next next, Completion completion) {
    RequestToken::fetch(BackendExchange::network(), QUrl(tokenURL), RequestToken::Variant::Post,
                        [self = shared_from_this(), messages = std::move(messages),
                         next = std::move(next),
                         completion = std::move(completion)](const RequestToken::Outcome& outcome) {
                            if (outcome.transportError)
                                qCInfo(lcClients).noquote() << errorLine + *outcome.transportError;
                            // Runs after a failed handshake too: the failure is logged, and the
                            // chat request is still attempted with whatever token the outcome
                            // holds. This is what keeps the completion from being lost.
                            next(messages, outcome.token, completion);
                        });
}

void OpenAIHTTPAPI::callOpenAICorvanaAPI(const Messages& messages, std::int64_t token,
                                         Completion completion) {
    BackendExchange::postJSON(
        BackendExchange::network(), QUrl(QString::fromUtf8(bValue)), requestBody(messages, token),
        [self = shared_from_this(),
         completion = std::move(completion)](const BackendExchange::Result& result) {
            if (result.transportError) {
                // The completion runs before the log line on this path, but after it on the path
                // below.
                completion(std::nullopt);
                qCInfo(lcClients).noquote() << errorLine + *result.transportError;
                return;
            }
            // A body that does not decode is logged as nil together with its raw text, and the
            // completion gets nullopt, just as after a transport error.
            const std::optional<GPTResponse> answer = GPTResponse::decoded(result.body);
            qCInfo(lcClients).noquote()
                << QStringLiteral("Success in callOpenAICorvanaAPI response ") +
                       (answer ? answer->description() : QStringLiteral("nil")) + QLatin1Char(' ') +
                       QString::fromUtf8(result.body) + QLatin1Char(' ') +
                       QString::number(result.body.size()) + QStringLiteral(" bytes");
            completion(answer);
        });
}
