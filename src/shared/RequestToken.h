#pragma once

// The request-token handshake that precedes every backend request: the token
// endpoint answers lines of decimal integers, from which the client derives an
// integer "token" for its request. Two variants: the one-shot and image
// clients POST and need three integer lines; the streaming client GETs and
// needs three lines of which the first two are integers. Every failure (no
// answer, an unusable answer, arithmetic that would leave the signed 64-bit
// range) gives token 0.

#include "shared/RequestTokenFormula.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace RequestToken {

enum class Variant {
    Post, // one-shot and image clients: the first three lines are integers
    Get,  // streaming client: at least three lines, the first two integers
};

// The formula with the constants of the build settings.
RequestTokenFormula currentFormula();

// The token derived from the token endpoint's answer; 0 when the answer is
// unusable for the variant or a step would overflow.
std::int64_t fromAnswer(QByteArrayView body, Variant variant,
                        const RequestTokenFormula& formula = currentFormula());

// The outcome of one exchange: the token (0 after a failure) and, when the
// exchange itself failed at transport level, its error text.
struct Outcome {
    std::int64_t token = 0;
    std::optional<QString> transportError;
};

// Runs the exchange against tokenURL and calls completion exactly once on the
// calling (main) thread.
void fetch(QNetworkAccessManager& network, const QUrl& tokenURL, Variant variant,
           std::function<void(const Outcome&)> completion);

} // namespace RequestToken
