/*
 * Keeps what is known of each AI model in one constant table and answers lookups from it. The
 * accessors read one column through row(), which uses the enumeration value as index, and
 * modelFromRawValue() searches the same table in the other direction. modelFromStoredName() builds
 * on that search and folds the result onto the models on offer. A new enumeration case therefore
 * needs its row at the same position.
 */
#include "shared/AIModel.h"

#include <QCoreApplication>

#include <cstddef>

namespace {
struct ModelRow {
    const char* rawValue;
    const char* shortTitle;
    const char* menuTitle;  // nullptr: not offered
    const char* menuSymbol; // nullptr: no symbol
    const char* requestModelName;
    const char* messageArrayKey;
    const char* reasoningEffort; // nullptr: not sent
    bool picturesAllowed;
};

// One row per AIModel case, in the order of the enumeration.
constexpr std::array<ModelRow, 5> modelRows = {{
    {"GPT 3.5", "GPT 3.5", QT_TRANSLATE_NOOP("Localizable", "GPT-3.5: Basic AI"), nullptr,
     "gpt-3.5-turbo", "messages", nullptr, false},
    {"GPT 5.2", "GPT 5.2", QT_TRANSLATE_NOOP("Localizable", "GPT-5.2: AI with Web Search"), "globe",
     "gpt-5.2", "input", nullptr, true},
    {"GPT 5.2 Thinking", "GPT 5.2 Thinking",
     QT_TRANSLATE_NOOP("Localizable", "GPT-5.2 Thinking: Deep Reasoning AI"), "brain", "gpt-5.2",
     "input", "low", true},
    {"GPT 4o", "GPT 5.2", nullptr, nullptr, "gpt-5.2", "input", nullptr, true},
    {"GPT 4o + Web", "GPT 5.2", nullptr, nullptr, "gpt-5.2", "input", nullptr, true},
}};

// GPT4 has the value 3 and so reads the fourth row, whose short title is "GPT 5.2". at() throws
// for a value outside the table instead of reading past its end.
const ModelRow& row(AIModel model) {
    return modelRows.at(static_cast<std::size_t>(model));
}

std::optional<QString> optionalText(const char* text) {
    return text ? std::optional(QString::fromUtf8(text)) : std::nullopt;
}
} // namespace

QString rawValue(AIModel model) {
    return QString::fromUtf8(row(model).rawValue);
}

QString shortTitle(AIModel model) {
    return QString::fromUtf8(row(model).shortTitle);
}

// The table holds only the marked source text; translation happens at each call, so it follows the
// translator installed at that moment. The context must stay "Localizable" in both places for the
// lookup to match.
std::optional<QString> menuEntryTitle(AIModel model) {
    const char* title = row(model).menuTitle;
    return title ? std::optional(QCoreApplication::translate("Localizable", title)) : std::nullopt;
}

std::optional<QString> menuEntrySymbol(AIModel model) {
    return optionalText(row(model).menuSymbol);
}

QString requestModelName(AIModel model) {
    return QString::fromUtf8(row(model).requestModelName);
}

QString messageArrayKey(AIModel model) {
    return QString::fromUtf8(row(model).messageArrayKey);
}

std::optional<QString> reasoningEffort(AIModel model) {
    return optionalText(row(model).reasoningEffort);
}

bool picturesAllowed(AIModel model) {
    return row(model).picturesAllowed;
}

QString modelMenuTitle() {
    return QCoreApplication::translate("Localizable", "AI Model Selection");
}

const std::array<AIModel, 3>& offeredModels() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr std::array<AIModel, 3> models = {AIModel::GPT35, AIModel::GPT52,
                                                      AIModel::GPT52Thinking};
    return models;
}

std::optional<AIModel> modelFromRawValue(const QString& text) {
    for (std::size_t index = 0; index < modelRows.size(); ++index) {
        // The whole text must match, so "GPT 5.2 Thinking" is not taken for "GPT 5.2"; it matches
        // at index 2, which is GPT52Thinking.
        if (text == QLatin1String(modelRows[index].rawValue))
            return static_cast<AIModel>(index);
    }
    return std::nullopt;
}

AIModel modelFromStoredName(const QString& text) {
    // "GPT 4o" is found as GPT4 and becomes GPT52, while an empty or unknown text falls back to
    // GPT35. The cases are all listed without a default, so a compiler can warn when a new model
    // is not placed here.
    switch (modelFromRawValue(text).value_or(AIModel::GPT35)) {
    case AIModel::GPT52:
    case AIModel::GPT4:
    case AIModel::GPT4Web:
        return AIModel::GPT52;
    case AIModel::GPT52Thinking:
        return AIModel::GPT52Thinking;
    case AIModel::GPT35:
        break;
    }
    return AIModel::GPT35;
}

// Uses the short title, so GPT4 and GPT4Web introduce themselves as "GPT 5.2", in line with the
// model name their requests carry.
QString answerInstruction(AIModel model) {
    return QStringLiteral("(You are ") + shortTitle(model) +
           QStringLiteral(", an AI assistant by OpenAI. Serve as a helpful assistant. You can use "
                          "Markdown formatting: **bold** for emphasis, [text](url) for links, ### "
                          "for headers, and --- for horizontal rules.)");
}
