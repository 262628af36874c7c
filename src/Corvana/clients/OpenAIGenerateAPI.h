#pragma once

// OpenAIGenerateAPI: asks the backend for a new picture from a text prompt.
// One call is the request-token handshake, then the generation request with
// the token; the answer body reaches the caller as parsed JSON. Create one
// client per call with create(); the exchanges in flight keep it alive. All
// callbacks run on the main thread.

#include "clients/ImageRequest.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class OpenAIGenerateAPI : public std::enable_shared_from_this<OpenAIGenerateAPI> {
public:
    using Completion = ImageRequest::Completion;
    using Next = std::function<void(const QString& prompt, std::int64_t token, Completion)>;

    // What the generation screen reads from an answer: the picture's URL, else
    // the backend's error message; neither when the answer has another shape.
    struct Answer {
        std::optional<QString> url;
        std::optional<QString> errorMessage;
    };
    static Answer read(const QJsonValue& value);

    // tokenURL: the token endpoint's URL; the generation request goes to the
    // generation endpoint under the backend base URL.
    static std::shared_ptr<OpenAIGenerateAPI> create(QString tokenURL);

    // The handshake against tokenURL; then next(prompt, token, completion)
    // exactly once, token 0 after a failed exchange.
    void fetchRequestToken(QString prompt, Next next, Completion completion);
    void generateImage(const QString& prompt, std::int64_t token, Completion completion);

    const QString tokenURL;

private:
    explicit OpenAIGenerateAPI(QString tokenEndpointURL);
};
