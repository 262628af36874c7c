/*
 * Turns the body of a chat answer into a GPTResponse and renders one as text for the log. Decoding
 * goes from the outside in: the body is parsed, the top-level fields and the usage block are read,
 * then each choice with its nested message. The helpers report a missing or mistyped value as
 * nullopt, and each caller passes that on, so no partly filled answer gets out. They share no
 * state.
 */
#include "shared/GPTResponse.h"

#include "shared/JSONText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

// Keeps an empty string apart from a missing one: "" comes back as a value, while an absent key,
// null or a number gives nullopt.
std::optional<QString> text(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Accepts a number only when it is a whole one: 12 gives 12, while 12.5 gives nullopt. A quoted
// "12" is a string and gives nullopt too.
std::optional<qint64> integer(const QJsonObject& object, const QString& key) {
    return JSONText::integer(object.value(key));
}

std::optional<UsageResult> decodedUsage(const QJsonValue& value) {
    // toObject() gives an empty object for any other kind of value, so the lookups below are
    // harmless before the isObject() test has been made.
    const QJsonObject object = value.toObject();
    const auto prompt = integer(object, QStringLiteral("prompt_tokens"));
    const auto completion = integer(object, QStringLiteral("completion_tokens"));
    const auto total = integer(object, QStringLiteral("total_tokens"));
    if (!value.isObject() || !prompt || !completion || !total)
        return std::nullopt;
    return UsageResult{*prompt, *completion, *total};
}

std::optional<MessageResult> message(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const auto role = text(object, QStringLiteral("role"));
    const auto content = text(object, QStringLiteral("content"));
    // Content must be a string, so a message whose content is null fails, and with it the choice
    // and the whole answer.
    if (!value.isObject() || !role || !content)
        return std::nullopt;
    return MessageResult{*role, *content};
}

std::optional<ChoiceResult> choice(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const auto decodedMessage = message(object.value(QStringLiteral("message")));
    const auto index = integer(object, QStringLiteral("index"));
    const QJsonValue finishReason = object.value(QStringLiteral("finish_reason"));
    // Three cases pass or fail here: "stop" is kept as the reason, null is accepted as no reason,
    // and a number such as 3 rejects the choice.
    if (!value.isObject() || !decodedMessage || !index ||
        !(finishReason.isNull() || finishReason.isString()))
        return std::nullopt; // a missing key reads as undefined, not null
    return ChoiceResult{
        *decodedMessage,
        finishReason.isString() ? std::optional(finishReason.toString()) : std::nullopt, *index};
}

QString quoted(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

std::optional<GPTResponse> GPTResponse::decoded(QByteArrayView body) {
    const std::optional<QJsonValue> parsed = JSONText::parse(body);
    // A body that is valid JSON but not an object, such as a bare null or an array, is turned away
    // here.
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const QJsonObject object = parsed->toObject();
    const auto id = text(object, QStringLiteral("id"));
    const auto objectType = text(object, QStringLiteral("object"));
    const auto created = integer(object, QStringLiteral("created"));
    const auto model = text(object, QStringLiteral("model"));
    const auto usageResult = decodedUsage(object.value(QStringLiteral("usage")));
    const QJsonValue choices = object.value(QStringLiteral("choices"));
    // An empty choices array passes this test, so a caller must check choices before taking the
    // first one.
    if (!id || !objectType || !created || !model || !usageResult || !choices.isArray())
        return std::nullopt;
    // The choices start empty and are filled in the order of the body; the position in the vector
    // need not equal a choice's own index field.
    GPTResponse response{*id, *objectType, *created, *model, *usageResult, {}};
    for (const QJsonValue& value : choices.toArray()) {
        std::optional<ChoiceResult> decodedChoice = choice(value);
        if (!decodedChoice)
            return std::nullopt;
        response.choices.push_back(std::move(*decodedChoice));
    }
    return response;
}

QString GPTResponse::description() const {
    // Built by concatenation: the texts come from the backend and may hold "%1".
    QStringList choiceTexts;
    for (const ChoiceResult& c : choices) {
        // An absent finish reason prints as a bare nil and a present one in quotes, which keeps a
        // reason whose text is "nil" distinguishable.
        choiceTexts << QStringLiteral("ChoiceResult(message: MessageResult(role: ") +
                           quoted(c.message.role) + QStringLiteral(", content: ") +
                           quoted(c.message.content) + QStringLiteral("), finishReason: ") +
                           (c.finishReason ? quoted(*c.finishReason) : QStringLiteral("nil")) +
                           QStringLiteral(", index: ") + QString::number(c.index) +
                           QLatin1Char(')');
    }
    return QStringLiteral("GPTResponse(id: ") + quoted(id) + QStringLiteral(", object: ") +
           quoted(object) + QStringLiteral(", created: ") + QString::number(created) +
           QStringLiteral(", model: ") + quoted(model) +
           QStringLiteral(", usage: UsageResult(promptTokens: ") +
           QString::number(usage.promptTokens) + QStringLiteral(", completionTokens: ") +
           QString::number(usage.completionTokens) + QStringLiteral(", totalTokens: ") +
           QString::number(usage.totalTokens) + QStringLiteral("), choices: [") +
           choiceTexts.join(QStringLiteral(", ")) + QStringLiteral("])");
}
