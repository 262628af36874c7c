// The two app-wide model choices and how they are kept in the defaults store.
// Every test runs in a fresh process with its own, empty data directory.

#include "shared/GlobalSettings.h"

#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"

#include <gtest/gtest.h>

namespace {
// The tests use these keys to plant values behind GlobalSettings' back and to read back what it
// saved, so they must stay equal to the keys it uses itself.
const QString selectedKey = QStringLiteral("selectedGPTModel");
const QString defaultKey = QStringLiteral("defaultGPTModel");

// What the next launch would read: the preferences file, not the memory.
// What the next launch reads, once the last save is written.
std::optional<QString> storedText(const QString& key) {
    // The second store is built from the preferences file and knows nothing of the shared one's
    // memory, so a pending save has to be written out first.
    DefaultsStore::standard().flush();
    return DefaultsStore(AppPaths::preferencesFile()).string(key);
}

// Puts value under key, or removes the key when there is none.
void store(const QString& key, const std::optional<PlistValue>& value) {
    // A missing key and a value of the wrong type are separate cases in the tables below, so none
    // has to mean removal and not an empty value.
    if (value)
        DefaultsStore::standard().setObject(key, *value);
    else
        DefaultsStore::standard().removeObject(key);
}

// Holds only while nothing in the process has set a model yet, hence no setter call before the
// checks.
TEST(GlobalSettingsTest, NewProcessStartsWithGPT35SelectedAndGPT52AsDefault) {
    EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT35);
    EXPECT_EQ(GlobalSettings::defaultModel(), AIModel::GPT52);
}

TEST(GlobalSettingsTest, SelectingAModelStoresItAndNeverKeepsARetiredOne) {
    // The two retired choices, GPT4 and GPT4Web, are replaced by GPT52 at the moment of setting,
    // so neither the memory nor the file holds them afterwards.
    const struct {
        AIModel chosen;
        AIModel selected;
        bool responsesStyle;
    } cases[] = {
        {AIModel::GPT35, AIModel::GPT35, false},
        {AIModel::GPT52, AIModel::GPT52, true},
        {AIModel::GPT52Thinking, AIModel::GPT52Thinking, true},
        {AIModel::GPT4, AIModel::GPT52, true},
        {AIModel::GPT4Web, AIModel::GPT52, true},
    };
    // The rows share one process, so each starts with the selection the previous one left. The
    // GPT4 row follows GPT52Thinking, which shows that its GPT52 comes from the call itself.
    for (const auto& row : cases) {
        SCOPED_TRACE(rawValue(row.chosen).toStdString());
        GlobalSettings::setSelectedModel(row.chosen);
        EXPECT_EQ(GlobalSettings::selectedModel(), row.selected);
        EXPECT_EQ(storedText(selectedKey), rawValue(row.selected));
        EXPECT_EQ(GlobalSettings::usesResponsesAPI(), row.responsesStyle);
    }
}

TEST(GlobalSettingsTest, RestoringKeepsOnlyAStoredGPT52Selection) {
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        AIModel restored;
    } cases[] = {
        {"GPT 5.2", PlistValue(QStringLiteral("GPT 5.2")), AIModel::GPT52},
        {"GPT 5.2 Thinking", PlistValue(QStringLiteral("GPT 5.2 Thinking")),
         AIModel::GPT52Thinking},
        {"GPT 3.5", PlistValue(QStringLiteral("GPT 3.5")), AIModel::GPT52},
        {"GPT 4o", PlistValue(QStringLiteral("GPT 4o")), AIModel::GPT52},
        {"GPT 4o + Web", PlistValue(QStringLiteral("GPT 4o + Web")), AIModel::GPT52},
        {"wrong case", PlistValue(QStringLiteral("gpt 5.2 thinking")), AIModel::GPT52},
        {"not a text", PlistValue(2), AIModel::GPT52},
        {"nothing stored", std::nullopt, AIModel::GPT52},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // GPT35 is a result no row expects, so a restore that did nothing would fail in each row.
        // It has to come before store(), because selecting a model writes the same key and would
        // overwrite the planted value.
        GlobalSettings::setSelectedModel(AIModel::GPT35);
        store(selectedKey, row.stored);
        GlobalSettings::restoreSelectedModel();
        EXPECT_EQ(GlobalSettings::selectedModel(), row.restored);
        // Unlike loading the default, restoring writes its result back: a stored "GPT 3.5" is
        // replaced by "GPT 5.2" in the file, and a missing key is created.
        EXPECT_EQ(storedText(selectedKey), rawValue(row.restored));
    }
}

TEST(GlobalSettingsTest, LoadingTheDefaultMapsTheStoredNameAndWritesNothing) {
    // Text that names no model gives GPT35, while a value that is not text, or no value, gives
    // GPT52. A stored "GPT 3.5" is also accepted here, though restoring the selection turns it
    // into GPT52.
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        AIModel loaded;
    } cases[] = {
        {"GPT 5.2 Thinking", PlistValue(QStringLiteral("GPT 5.2 Thinking")),
         AIModel::GPT52Thinking},
        {"GPT 3.5", PlistValue(QStringLiteral("GPT 3.5")), AIModel::GPT35},
        {"GPT 4o + Web", PlistValue(QStringLiteral("GPT 4o + Web")), AIModel::GPT52},
        {"wrong case", PlistValue(QStringLiteral("gpt-5.2")), AIModel::GPT35},
        {"not a text", PlistValue(true), AIModel::GPT52},
        {"nothing stored", std::nullopt, AIModel::GPT52},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // No row expects GPT4, so a load that changed nothing would be noticed. The key is planted
        // after this call because setting the default stores a name too.
        GlobalSettings::setDefaultModel(AIModel::GPT4);
        store(defaultKey, row.stored);
        GlobalSettings::loadDefaultModel();
        EXPECT_EQ(GlobalSettings::defaultModel(), row.loaded);
        DefaultsStore::standard().flush();
        const DefaultsStore nextLaunch(AppPaths::preferencesFile());
        const PlistValue* kept = nextLaunch.object(defaultKey);
        // Compares the raw stored value, type included: "gpt-5.2" loads as GPT35 but must still
        // read "gpt-5.2" in the file, and an absent key must stay absent.
        EXPECT_EQ(kept ? std::optional(*kept) : std::nullopt, row.stored);
    }
}

TEST(GlobalSettingsTest, SettingTheDefaultStoresItsNameForTheNextLaunch) {
    // GPT35 is the selection for which usesResponsesAPI() is false. The default moves to
    // GPT52Thinking below, so the last check would turn true if the default leaked into the
    // selection.
    GlobalSettings::setSelectedModel(AIModel::GPT35);
    GlobalSettings::setDefaultModel(AIModel::GPT52Thinking);
    EXPECT_EQ(GlobalSettings::defaultModel(), AIModel::GPT52Thinking);
    EXPECT_EQ(storedText(defaultKey), QStringLiteral("GPT 5.2 Thinking"));

    GlobalSettings::setDefaultModel(AIModel::GPT35);
    // Reads the name just stored, so the result shows that the second save replaced "GPT 5.2
    // Thinking".
    GlobalSettings::loadDefaultModel();
    EXPECT_EQ(GlobalSettings::defaultModel(), AIModel::GPT35);
    EXPECT_FALSE(GlobalSettings::usesResponsesAPI()) << "the default does not change the selection";
}
} // namespace
