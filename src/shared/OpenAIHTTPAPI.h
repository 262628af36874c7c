#pragma once

// OpenAIHTTPAPI: the one-shot chat client. One call is two exchanges with the
// backend: the request-token handshake (POST), then the chat request carrying
// the token, whose answer is decoded as a GPTResponse. Create one client per
// call with create(); the exchanges in flight keep it alive until the
// completion has run. Both callbacks run on the main thread, exactly once.

#include "shared/Conversation.h"
#include "shared/GPTResponse.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OpenAIHTTPAPI : public std::enable_shared_from_this<OpenAIHTTPAPI> {
public:
    using Messages = std::vector<Message>;
    using Completion = std::function<void(const std::optional<GPTResponse>&)>;
    using Next =
        std::function<void(const Messages& messages, std::int64_t token, Completion completion)>;

    // bValue: the UTF-8 bytes of the one-shot chat endpoint's URL; tokenURL:
    // the token endpoint's URL.
    static std::shared_ptr<OpenAIHTTPAPI> create(QByteArray bValue, QString tokenURL);

    // Runs the handshake, then next(messages, token, completion) exactly once;
    // token is 0 when the exchange failed. next is meant to be this client's
    // callOpenAICorvanaAPI.
    void fetchRequestToken(Messages messages, Next next, Completion completion);

    // Sends the chat request for the model selected at this moment and calls
    // completion with the decoded answer, or none.
    void callOpenAICorvanaAPI(const Messages& messages, std::int64_t token, Completion completion);

    const QByteArray bValue;
    const QString tokenURL;

private:
    OpenAIHTTPAPI(QByteArray chatURLBytes, QString tokenEndpointURL);
};
