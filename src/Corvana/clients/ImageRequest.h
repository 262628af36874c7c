#pragma once

// What the two image clients share: the token step in front of every image
// request, and the request itself, a JSON POST whose answer body is parsed as
// JSON of any kind and handed over uninterpreted.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace ImageRequest {

// The parsed answer body, or the error when the exchange failed or the body
// is not JSON. The HTTP status plays no part.
struct Outcome {
    QJsonValue value;
    std::optional<QString> error;
};
using Completion = std::function<void(const Outcome&)>;

// The request-token handshake (POST); a failed exchange is logged and gives
// token 0. next runs exactly once on the main thread.
void fetchToken(const QUrl& tokenURL, std::function<void(std::int64_t token)> next);

// POSTs body as compact JSON with "Content-Type" = "application/json".
void send(const QUrl& url, const QJsonObject& body, Completion completion);

} // namespace ImageRequest
