/*
 * Gets the voices of a language and reports them, or a failure, through one kind of completion.
 * The constructor settles the source for the object's lifetime: a stub exists just when the key is
 * not empty, and listVoices branches on that stub.
 */
#include "speech/TextToSpeechService.h"

#include "platform/BuildSettings.h"
#include "speech/LocalSpeechEngine.h"
#include "speech/TextToSpeechConnection.h"

namespace {
// What one call needs until its outcome arrives. Its context keeps the
// channel alive, so the call outlives the service that started it.
struct ListVoicesCall {
    grpc::ClientContext context;
    texttospeech::ListVoicesRequest request;
    ListVoicesResponse response;
};
} // namespace

// The key is tested before it is moved into apiKey. Members are initialised in the order the class
// declares them, so service must stay declared ahead of apiKey.
TextToSpeechService::TextToSpeechService(QString key, const QString& host)
    : service(key.isEmpty() ? nullptr : TextToSpeechConnection::newClient(host))
    , apiKey(std::move(key)) {}

TextToSpeechService::TextToSpeechService()
    : TextToSpeechService(BuildSettings::current().googleCloudApiKey,
                          BuildSettings::current().textToSpeechHost) {}

void TextToSpeechService::listVoices(const QString& languageCode, ListVoicesCompletion completion) {
    texttospeech::ListVoicesRequest request;
    request.set_language_code(languageCode.toStdString());
    if (!service) {
        LocalSpeechEngine::shared().listVoices(
            request, [completion = std::move(completion)](Result<ListVoicesResponse> response) {
                if (response)
                    completion(std::move(*response), std::nullopt);
                else
                    completion(std::nullopt, Failure{response.error()});
            });
        // The completion has been moved into the local request and there is no stub, so nothing
        // below may run.
        return;
    }
    // A gRPC client context serves a single call, so each request gets its own.
    auto call = std::make_shared<ListVoicesCall>();
    call->request = std::move(request);
    TextToSpeechConnection::applyAuthHeaders(call->context, apiKey);
    // gRPC keeps only the raw pointers to context, request and response. The shared call captured
    // by the callback is what keeps them valid until the status arrives.
    service->async()->ListVoices(
        &call->context, &call->request, &call->response,
        [call, completion = std::move(completion)](const grpc::Status& status) mutable {
            // The call is released on the main thread, not on gRPC's.
            TextToSpeechConnection::onMainThread(
                [call = std::move(call), completion = std::move(completion), status] {
                    if (status.ok())
                        completion(call->response, std::nullopt);
                    else
                        completion(std::nullopt, Failure{TextToSpeechConnection::describe(status)});
                });
        });
}
