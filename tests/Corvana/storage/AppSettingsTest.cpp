// The speech settings: loading the stored dictionary of strings, and the
// seven-entry form that save writes.

#include "storage/AppSettings.h"

#include "platform/DefaultsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

namespace {
// The fields a load can change.
struct Fields {
    std::optional<bool> offline;
    std::optional<bool> detectEndOfSpeech;
    std::optional<bool> autoPronounciation;
    std::optional<bool> improveQuality;
    std::optional<QString> gender;
    std::optional<float> speed;
    std::optional<QString> voiceName;

    // Compares member by member, speeds exactly. A NaN speed would make a value unequal to itself,
    // so the non-finite test below does not use this.
    bool operator==(const Fields&) const = default;
};

// Filled by position, so the order must follow the members of Fields. Two swapped switches would
// still compile, as they share a type.
Fields fieldsOf(const AppSettings& settings) {
    return {
        settings.isOfflineMode,      settings.isDetectEndOfSpeech, settings.isAutoPronounciation,
        settings.isImproveQualityOn, settings.voiceGender,         settings.voiceSpeed,
        settings.voiceName};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Fields. Failed comparisons then print readable values.
void PrintTo(const Fields& fields, std::ostream* out) {
    const auto flag = [](std::optional<bool> value) {
        return value ? (*value ? "true" : "false") : "unset";
    };
    *out << "{offline " << flag(fields.offline) << ", detect " << flag(fields.detectEndOfSpeech)
         << ", auto " << flag(fields.autoPronounciation) << ", quality "
         << flag(fields.improveQuality) << ", gender "
         << fields.gender.value_or(QStringLiteral("unset")).toStdString() << ", speed "
         << (fields.speed ? std::to_string(*fields.speed) : "unset") << ", voice "
         << fields.voiceName.value_or(QStringLiteral("unset")).toStdString() << "}";
}

// What new settings hold, which is not what loading an empty dictionary gives: offline is false
// here but true there.
const Fields initialFields = {
    false, true, true, true, QStringLiteral("Male"), 1.0f, QStringLiteral("en-US-Wavenet-B")};
// Differs from the initial values in every field, so that a load that does
// not touch a field shows.
const Fields otherFields = {
    true, false, false, false, QStringLiteral("Female"), 0.7f, QStringLiteral("de-DE-Wavenet-A")};

class AppSettingsTest : public ::testing::Test {
protected:
    // Also called while m_store is being initialised, so it may use m_directory, which is declared
    // earlier, and nothing declared later.
    QString storeFile() const { return m_directory.path() + QStringLiteral("/preferences.plist"); }

    // Settings holding otherFields, on a store where the stored value is value.
    AppSettings settingsOver(const std::optional<PlistValue>& value) {
        // Without a value the store is left as it is, so an entry from an earlier call stays. A
        // case that needs an empty store must therefore come before the others.
        if (value)
            m_store.setObject(QStringLiteral("AppSettings"), *value);
        AppSettings settings(m_store);
        settings.isOfflineMode = otherFields.offline;
        settings.isDetectEndOfSpeech = otherFields.detectEndOfSpeech;
        settings.isAutoPronounciation = otherFields.autoPronounciation;
        settings.isImproveQualityOn = otherFields.improveQuality;
        settings.voiceGender = otherFields.gender;
        settings.voiceSpeed = otherFields.speed;
        settings.voiceName = otherFields.voiceName;
        return settings;
    }

    // What save left in the file, read as the next launch would.
    // What the next launch reads, once the last save is written.
    PlistDictionary storedForm() {
        m_store.flush();
        // A second store on the same file sees what was written to disk, not what m_store holds in
        // memory.
        const DefaultsStore nextLaunch(storeFile());
        const PlistValue* stored = nextLaunch.object(QStringLiteral("AppSettings"));
        // The pointer leads into the local store, so the dictionary is copied out before that
        // store is destroyed. A missing entry or one of another type gives an empty dictionary.
        return stored && stored->dictionary() ? *stored->dictionary() : PlistDictionary();
    }

    std::string storedSpeedText() {
        // Kept in a named variable because the pointer found below leads into it. A missing or
        // non-text speed gives "(none)", which matches no expected text.
        const PlistDictionary form = storedForm();
        const PlistValue* text = form.find(QStringLiteral("VoiceSpeed"));
        return text && text->string() ? text->string()->toStdString() : "(none)";
    }

    // Must be declared before m_store, whose file path is built from it.
    QTemporaryDir m_directory;
    DefaultsStore m_store{storeFile()};
};

// Builds dictionaries whose values are all texts, the one shape that load accepts.
PlistDictionary strings(std::initializer_list<std::pair<const char*, const char*>> entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries)
        dictionary.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return dictionary;
}

TEST_F(AppSettingsTest, NewSettingsHoldTheInitialValues) {
    const AppSettings settings(m_store);
    EXPECT_EQ(fieldsOf(settings), initialFields);
    EXPECT_EQ(settings.voiceDetectorOverride, QString());
    EXPECT_EQ(settings.appSettingsUserDefaultsKey, QStringLiteral("AppSettings"));
}

TEST_F(AppSettingsTest, StoredValueOfTheWrongShapeIsIgnoredAsAWhole) {
    // One valid text beside one number: the voice must stay de-DE-Wavenet-A, which shows that the
    // good entry is not applied on its own.
    PlistDictionary withNumber = strings({{"SavedVoiceName", "fr-FR-Wavenet-C"}});
    withNumber.insert(QStringLiteral("VoiceSpeed"), PlistValue(1.5));
    // The row with nothing stored has to stay first, since the rows share one store and later ones
    // leave their value in it.
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
    } cases[] = {
        {"nothing stored", std::nullopt},
        {"a text", PlistValue(QStringLiteral("OfflineMode=true"))},
        {"an array", PlistValue(PlistArray{PlistValue(QStringLiteral("true"))})},
        {"a dictionary with a number", PlistValue(withNumber)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        AppSettings settings = settingsOver(row.stored);
        settings.load();
        EXPECT_EQ(fieldsOf(settings), otherFields);
    }
}

TEST_F(AppSettingsTest, LoadAppliesTheStoredDictionary) {
    // Each row starts from otherFields. The empty dictionary thus moves gender from Female to Male
    // and speed from 0.7 to 1.0. An absent speed gives 1.0, whereas a present but unreadable one,
    // " 1.5", leaves it unset. An absent voice name gives the default, whereas an empty one is
    // taken as it stands.
    const struct {
        const char* name;
        PlistDictionary stored;
        Fields loaded;
    } cases[] = {
        {"every entry",
         strings({{"OfflineMode", "true"},
                  {"DetectEndOfSpeech", "false"},
                  {"AutoPronounciation", "false"},
                  {"VoiceSpeed", "1.5"},
                  {"VoiceGender", "Female"},
                  {"ImproveQuality", "false"},
                  {"SavedVoiceName", "ja-JP-Wavenet-D"}}),
         {true, false, false, false, QStringLiteral("Female"), 1.5f,
          QStringLiteral("ja-JP-Wavenet-D")}},
        // Absent switches turn on, except the quality switch, which keeps its value.
        {"empty dictionary",
         {},
         {true, true, true, false, QStringLiteral("Male"), 1.0f,
          QStringLiteral("en-US-Wavenet-B")}},
        {"only exact texts count",
         strings({{"OfflineMode", "TRUE"},
                  {"DetectEndOfSpeech", "yes"},
                  {"AutoPronounciation", "true"},
                  {"ImproveQuality", "1"},
                  {"VoiceGender", "male"},
                  {"VoiceSpeed", "0.5"},
                  {"SavedVoiceName", ""}}),
         {false, false, true, false, QStringLiteral("Female"), 0.5f, QString()}},
        {"speed that is not a number",
         strings({{"VoiceGender", "Male"}, {"VoiceSpeed", " 1.5"}, {"ImproveQuality", "true"}}),
         {true, true, true, true, QStringLiteral("Male"), std::nullopt,
          QStringLiteral("en-US-Wavenet-B")}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        AppSettings settings = settingsOver(PlistValue(row.stored));
        settings.load();
        EXPECT_EQ(fieldsOf(settings), row.loaded);
    }
}

TEST_F(AppSettingsTest, SpeedIsReadOnlyFromAWholeFiniteDecimalNumber) {
    // The whole text must be the number: one leading sign is accepted, but surrounding spaces, a
    // decimal comma and hexadecimal are not. 1e39 is refused because it exceeds the largest float,
    // about 3.4e38. There is no lower limit at zero: -0.5 is read as it is.
    const struct {
        const char* text;
        std::optional<float> speed;
    } cases[] = {
        {"0.5", 0.5f},          {"+1.5", 1.5f},         {"2", 2.0f},
        {".75", 0.75f},         {"1e-1", 0.1f},         {"-0.5", -0.5f},
        {" 1.5", std::nullopt}, {"1.5 ", std::nullopt}, {"1,5", std::nullopt},
        {"", std::nullopt},     {"+", std::nullopt},    {"+-1", std::nullopt},
        {"++1", std::nullopt},  {"fast", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},  {"1e39", std::nullopt}, {"0x1p1", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        // The speed is 0.7 before loading, so an unset result shows that load cleared it and did
        // not merely skip the entry.
        AppSettings settings = settingsOver(PlistValue(strings({{"VoiceSpeed", row.text}})));
        settings.load();
        // An exact comparison: "1e-1" must give the same float as the literal 0.1f.
        EXPECT_EQ(settings.voiceSpeed, row.speed);
    }
}

TEST_F(AppSettingsTest, SaveWritesTheSevenEntriesAndTheNextLaunchReadsThemBack) {
    AppSettings settings = settingsOver(std::nullopt);
    // Set to a text so that the checks below can show it is not saved: it is missing from the
    // stored entries and empty after the next load.
    settings.voiceDetectorOverride = QStringLiteral("it-IT-Wavenet-A");
    settings.save();

    // Whole dictionaries are compared, so an extra entry fails as surely as a missing one.
    // storedForm also flushes the store, which the second store opened below depends on.
    EXPECT_EQ(storedForm(), strings({{"OfflineMode", "true"},
                                     {"DetectEndOfSpeech", "false"},
                                     {"AutoPronounciation", "false"},
                                     {"VoiceSpeed", "0.7"},
                                     {"VoiceGender", "Female"},
                                     {"ImproveQuality", "false"},
                                     {"SavedVoiceName", "de-DE-Wavenet-A"}}));

    DefaultsStore nextLaunchStore(storeFile());
    AppSettings nextLaunch(nextLaunchStore);
    nextLaunch.load();
    // otherFields differs from the initial values in every field, so equality shows that each one
    // was read back.
    EXPECT_EQ(fieldsOf(nextLaunch), otherFields);
    EXPECT_EQ(nextLaunch.voiceDetectorOverride, QString());
}

TEST_F(AppSettingsTest, SpeedIsSavedAsTheShortestDecimalWithAPoint) {
    // The text is the shortest that reads back to the same float: 1.1f is really about 1.10000002,
    // yet "1.1" is enough. Whole numbers gain ".0", and very small or large ones are written out
    // without an exponent, as 1e-7f becomes "0.0000001".
    const struct {
        float speed;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},        {1.0f, "1.0"},
        {0.75f, "0.75"},      {2.0f, "2.0"},
        {1.1f, "1.1"},        {0.1f, "0.1"},
        {1.3f, "1.3"},        {100.0f, "100.0"},
        {1e-7f, "0.0000001"}, {1e10f, "10000000000.0"},
        {-0.5f, "-0.5"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        AppSettings settings(m_store);
        settings.voiceSpeed = row.speed;
        settings.save();
        EXPECT_EQ(storedSpeedText(), row.text);

        // Cleared first, since otherwise a load that left the speed alone would pass the
        // comparison.
        settings.voiceSpeed.reset();
        settings.load();
        ASSERT_TRUE(settings.voiceSpeed.has_value());
        EXPECT_EQ(settings.voiceSpeed, row.speed) << "does not read back to the same value";
    }
}

// The fallback applies to the written text alone: the file gets "1.0" while the settings object
// keeps its unset, NaN or infinite speed.
TEST_F(AppSettingsTest, UnsetOrNonFiniteSpeedIsSavedAsTheDefaultAndLeftAsItIs) {
    const struct {
        const char* name;
        std::optional<float> speed;
    } cases[] = {
        {"unset", std::nullopt},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"infinite", std::numeric_limits<float>::infinity()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        AppSettings settings(m_store);
        settings.voiceSpeed = row.speed;
        settings.save();
        EXPECT_EQ(storedSpeedText(), "1.0");
        // Only presence is compared, because NaN is unequal to itself and a comparison of values
        // would fail for that row.
        EXPECT_EQ(settings.voiceSpeed.has_value(), row.speed.has_value());
    }
}
} // namespace
