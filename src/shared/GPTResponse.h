#pragma once

// The decoded answer of the one-shot chat endpoint, with its parts. Decoding is
// all or nothing: a missing required key or a value of the wrong JSON type
// gives no answer at all. Keys not listed are ignored.

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

struct UsageResult {
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    qint64 totalTokens = 0;
    bool operator==(const UsageResult&) const = default;
};

struct MessageResult {
    QString role;
    QString content;
    bool operator==(const MessageResult&) const = default;
};

struct ChoiceResult {
    MessageResult message;
    std::optional<QString> finishReason; // the key must be present; null is none
    qint64 index = 0;
    bool operator==(const ChoiceResult&) const = default;
};

struct GPTResponse {
    QString id;
    QString object;
    qint64 created = 0;
    QString model;
    UsageResult usage;
    std::vector<ChoiceResult> choices; // may be empty
    bool operator==(const GPTResponse&) const = default;

    // The answer held in body; none when body is not such an answer.
    static std::optional<GPTResponse> decoded(QByteArrayView body);
    // A one-line description for the console log.
    QString description() const;
};
