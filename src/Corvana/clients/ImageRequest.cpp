/*
 * Wraps the backend exchanges of an image request in simple callbacks. Callers run fetchToken
 * first and put the token it delivers into the body they give to send. Errors are not thrown:
 * fetchToken logs them and carries on, while send reports them in the Outcome.
 */
#include "clients/ImageRequest.h"

#include "shared/BackendExchange.h"
#include "shared/JSONText.h"
#include "shared/RequestToken.h"
#include "shared/SharedLogging.h"

#include <QJsonDocument>

namespace ImageRequest {

void fetchToken(const QUrl& tokenURL, std::function<void(std::int64_t token)> next) {
    RequestToken::fetch(BackendExchange::network(), tokenURL, RequestToken::Variant::Post,
                        [next = std::move(next)](const RequestToken::Outcome& outcome) {
                            if (outcome.transportError)
                                qCInfo(lcClients).noquote()
                                    << QStringLiteral("Error in callOpenAICorvanaAPI response ") +
                                           *outcome.transportError;
                            next(outcome.token);
                        });
}

void send(const QUrl& url, const QJsonObject& body, Completion completion) {
    BackendExchange::postJSON(
        BackendExchange::network(), url, QJsonDocument(body).toJson(QJsonDocument::Compact),
        [completion = std::move(completion)](const BackendExchange::Result& result) {
            // The body is parsed only after an exchange that worked. The parser's error text is
            // used only when there is no value, so an Outcome never carries both a parsed answer
            // and an error.
            if (result.transportError) {
                completion(Outcome{QJsonValue(), result.transportError});
                return;
            }
            QString error;
            const std::optional<QJsonValue> value = JSONText::parse(result.body, &error);
            completion(value ? Outcome{*value, std::nullopt} : Outcome{QJsonValue(), error});
        });
}

} // namespace ImageRequest
