/*
 * Holds the two model choices in static members and writes through to the defaults store whenever
 * a setter runs, each choice under its own key. The start-up functions bring the members in line
 * with what was stored.
 */
#include "shared/GlobalSettings.h"

#include "platform/DefaultsStore.h"

void GlobalSettings::setSelectedModel(AIModel model) {
    s_selectedModel = model == AIModel::GPT4 || model == AIModel::GPT4Web ? AIModel::GPT52 : model;
    DefaultsStore::standard().setObject(selectedModelKey, rawValue(s_selectedModel));
}

void GlobalSettings::restoreSelectedModel() {
    const std::optional<AIModel> stored =
        modelFromRawValue(DefaultsStore::standard().string(selectedModelKey).value_or(QString()));
    // A stored GPT 3.5 (or anything else) is not brought back.
    if (stored == AIModel::GPT52 || stored == AIModel::GPT52Thinking)
        s_selectedModel = *stored;
    else
        setSelectedModel(AIModel::GPT52);
}

void GlobalSettings::loadDefaultModel() {
    // Reading the default writes nothing back, so a missing entry stays missing until
    // setDefaultModel runs.
    const std::optional<QString> stored = DefaultsStore::standard().string(defaultModelKey);
    s_defaultModel = stored ? modelFromStoredName(*stored) : AIModel::GPT52;
}

void GlobalSettings::setDefaultModel(AIModel model) {
    s_defaultModel = model;
    DefaultsStore::standard().setObject(defaultModelKey, rawValue(model));
}

bool GlobalSettings::usesResponsesAPI() {
    // Derived from the same key that requests are built with, so the two cannot disagree.
    return messageArrayKey(s_selectedModel) == QLatin1String("input");
}
