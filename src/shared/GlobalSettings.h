#pragma once

// GlobalSettings: the two app-wide model choices, the model of the chat in
// progress (read by every chat request as it is built) and the model a new
// chat starts with. Both are kept in the standard defaults store as the
// model's stored name. Main thread only.

#include "shared/AIModel.h"

class GlobalSettings {
public:
    static inline const QString selectedModelKey = QStringLiteral("selectedGPTModel");
    static inline const QString defaultModelKey = QStringLiteral("defaultGPTModel");

    static AIModel selectedModel() { return s_selectedModel; }
    static AIModel defaultModel() { return s_defaultModel; }

    // Selects model and stores it; the retired GPT4 and GPT4Web select GPT52.
    static void setSelectedModel(AIModel model);
    // Start-up: keeps a stored GPT52 or GPT52Thinking, selects GPT52 otherwise.
    static void restoreSelectedModel();
    // Start-up: reads the stored default; GPT52 when there is none.
    static void loadDefaultModel();
    static void setDefaultModel(AIModel model);
    // Whether requests for the selected model use the Responses-style "input" array.
    static bool usesResponsesAPI();

private:
    static inline AIModel s_selectedModel = AIModel::GPT35;
    static inline AIModel s_defaultModel = AIModel::GPT52;
};
