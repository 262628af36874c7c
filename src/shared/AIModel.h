#pragma once

// AIModel: the fixed set of AI models, with their stored names, the titles the
// user sees and the request parameters each one implies.

#include <QString>

#include <array>
#include <optional>

enum class AIModel { GPT35, GPT52, GPT52Thinking, GPT4, GPT4Web };

// The stored name (raw value) kept in the defaults store and in chats.
QString rawValue(AIModel model);
// The name on the model buttons and in the answer instruction of chat requests.
QString shortTitle(AIModel model);
// The localized entry of the model menu; none for models the menu does not offer.
std::optional<QString> menuEntryTitle(AIModel model);
// The symbol name beside the menu entry; none when the entry has no symbol.
std::optional<QString> menuEntrySymbol(AIModel model);
// The "model" value of a chat request.
QString requestModelName(AIModel model);
// The request key of the message array: "messages", or "input" for the
// Responses-style request that can continue from a previous response id.
QString messageArrayKey(AIModel model);
// The "reasoning_effort" value; none when the request carries no such key.
std::optional<QString> reasoningEffort(AIModel model);
bool picturesAllowed(AIModel model);
// The instruction appended to the last message of every chat request.
QString answerInstruction(AIModel model);

// The localized title of the model menu.
QString modelMenuTitle();
// The models of the model menu, in menu order.
const std::array<AIModel, 3>& offeredModels();

// The model whose stored name is exactly text (case-sensitive); none otherwise.
std::optional<AIModel> modelFromRawValue(const QString& text);
// The model a persisted text stands for: old and unknown names map onto the
// models offered today, anything unrecognised to GPT35.
AIModel modelFromStoredName(const QString& text);
