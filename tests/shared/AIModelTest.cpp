// The model catalogue: every column of every model, the menu, and the two
// ways a stored text maps back to a model.

#include "shared/AIModel.h"

#include <gtest/gtest.h>

namespace {
// A null pointer in the table stands for "the model has none", which differs from an empty string.
std::optional<QString> text(const char* value) {
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

TEST(AIModelTest, EveryModelCarriesItsNamesAndRequestParameters) {
    // The last two rows are retired models: they keep their old stored names but have no menu
    // entry, and they show and request GPT 5.2. GPT52 and GPT52Thinking ask for the same model
    // name and differ in the request by the reasoning effort. GPT35 alone uses the "messages" key
    // and takes no pictures.
    const struct {
        AIModel model;
        const char* rawValue;
        const char* shortTitle;
        const char* menuTitle;
        const char* menuSymbol;
        const char* requestModelName;
        const char* messageArrayKey;
        const char* reasoningEffort;
        bool picturesAllowed;
    } cases[] = {
        {AIModel::GPT35, "GPT 3.5", "GPT 3.5", "GPT-3.5: Basic AI", nullptr, "gpt-3.5-turbo",
         "messages", nullptr, false},
        {AIModel::GPT52, "GPT 5.2", "GPT 5.2", "GPT-5.2: AI with Web Search", "globe", "gpt-5.2",
         "input", nullptr, true},
        {AIModel::GPT52Thinking, "GPT 5.2 Thinking", "GPT 5.2 Thinking",
         "GPT-5.2 Thinking: Deep Reasoning AI", "brain", "gpt-5.2", "input", "low", true},
        {AIModel::GPT4, "GPT 4o", "GPT 5.2", nullptr, nullptr, "gpt-5.2", "input", nullptr, true},
        {AIModel::GPT4Web, "GPT 4o + Web", "GPT 5.2", nullptr, nullptr, "gpt-5.2", "input", nullptr,
         true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(rawValue(row.model), QString::fromUtf8(row.rawValue));
        EXPECT_EQ(shortTitle(row.model), QString::fromUtf8(row.shortTitle));
        EXPECT_EQ(menuEntryTitle(row.model), text(row.menuTitle));
        EXPECT_EQ(menuEntrySymbol(row.model), text(row.menuSymbol));
        EXPECT_EQ(requestModelName(row.model), QString::fromUtf8(row.requestModelName));
        EXPECT_EQ(messageArrayKey(row.model), QString::fromUtf8(row.messageArrayKey));
        EXPECT_EQ(reasoningEffort(row.model), text(row.reasoningEffort));
        EXPECT_EQ(picturesAllowed(row.model), row.picturesAllowed);
        // The way back must hit the same row, so stored names have to be unique, although short
        // titles and request names repeat.
        EXPECT_EQ(modelFromRawValue(rawValue(row.model)), row.model);
    }
}

TEST(AIModelTest, MenuOffersTheThreeCurrentModelsInOrder) {
    EXPECT_EQ(modelMenuTitle(), QStringLiteral("AI Model Selection"));
    // These are the three models that have a menu title in the table above. The array comparison
    // checks their order too.
    const std::array<AIModel, 3> expected = {AIModel::GPT35, AIModel::GPT52,
                                             AIModel::GPT52Thinking};
    EXPECT_EQ(offeredModels(), expected);
}

// This lookup does not trim, ignore case or accept request names: one trailing blank is enough for
// no match. Retired names still give their own model, so "GPT 4o" is GPT4 here.
TEST(AIModelTest, RawValueMatchesOnlyTheExactStoredName) {
    const struct {
        QString text;
        std::optional<AIModel> model;
    } cases[] = {
        {QStringLiteral("GPT 4o"), AIModel::GPT4},
        {QStringLiteral("GPT 4o + Web"), AIModel::GPT4Web},
        {QStringLiteral("gpt 5.2 thinking"), std::nullopt},
        {QStringLiteral("GPT 5.2 "), std::nullopt},
        {QStringLiteral("gpt-5.2"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(modelFromRawValue(row.text), row.model) << row.text.toStdString();
}

// Unlike the exact lookup, this one always has an answer. "GPT 4o" gives GPT52 here and not GPT4,
// so a retired choice moves to an offered model. A text that matches no stored name, such as one
// in the wrong case or an empty one, falls back to GPT35.
TEST(AIModelTest, StoredNameMapsRetiredAndUnknownNamesOntoOfferedModels) {
    const struct {
        QString text;
        AIModel model;
    } cases[] = {
        {QStringLiteral("GPT 5.2"), AIModel::GPT52},
        {QStringLiteral("GPT 5.2 Thinking"), AIModel::GPT52Thinking},
        {QStringLiteral("GPT 4o + Web"), AIModel::GPT52},
        {QStringLiteral("GPT 4o"), AIModel::GPT52},
        {QStringLiteral("GPT 3.5"), AIModel::GPT35},
        {QStringLiteral("gpt-5.2"), AIModel::GPT35},
        {QStringLiteral("GPT 5.2 thinking"), AIModel::GPT35},
        {QString(), AIModel::GPT35},
    };
    for (const auto& row : cases)
        EXPECT_EQ(modelFromStoredName(row.text), row.model) << row.text.toStdString();
}
} // namespace
