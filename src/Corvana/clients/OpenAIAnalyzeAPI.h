#pragma once

// OpenAIAnalyzeAPI: sends a photo with a question to the backend and gets a
// written answer. One call is the request-token handshake, then the analysis
// request with the token; the answer body reaches the caller as parsed JSON.
// Create one client per call with create(); the exchanges in flight keep it
// alive. All callbacks run on the main thread.

#include "clients/ImageRequest.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class OpenAIAnalyzeAPI : public std::enable_shared_from_this<OpenAIAnalyzeAPI> {
public:
    using Completion = ImageRequest::Completion;
    // image: the photo as Base64 JPEG text, prepared by the analysis screen.
    using Next = std::function<void(const QString& image, const QString& prompt, std::int64_t token,
                                    Completion)>;

    // What the analysis screen reads from an answer: the first choice's
    // message content; none for any other shape.
    static std::optional<QString> answerText(const QJsonValue& value);

    // tokenURL is kept as given; the token fetch always goes to the token
    // endpoint under the backend base URL (the same address in practice).
    static std::shared_ptr<OpenAIAnalyzeAPI> create(QString tokenURL);

    void fetchRequestToken(QString image, QString prompt, Next next, Completion completion);
    void analyzeImage(const QString& image, const QString& prompt, std::int64_t token,
                      Completion completion);

    const QString tokenURL;

private:
    explicit OpenAIAnalyzeAPI(QString tokenEndpointURL);
};
