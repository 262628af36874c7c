// The first-run check: the tracking request always comes first, and the
// introduction is shown exactly once, on a run before which no false is
// stored for it; a stored false under "userStartupPreferences" skips it.

#include "shell/FirstRunCheck.h"
#include "platform/DefaultsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
    const char* name;
    std::optional<PlistValue> startupPreferences;
    std::optional<PlistValue> needToDisplay;
    FirstRunCheck::Decision expected;
};

const Case cases[] = {
    {"FirstRun", std::nullopt, std::nullopt, {true, true}},
    {"StillToShow", std::nullopt, true, {true, true}},
    {"AlreadyShown", std::nullopt, false, {true, false}},
    // Only a stored bool false counts as shown.
    {"TextValue", std::nullopt, QStringLiteral("no"), {true, true}},
    {"IntegerZero", std::nullopt, 0, {true, true}},
    {"StartupPreferencesFalse", false, std::nullopt, {true, false}},
    {"StartupPreferencesTrue", true, std::nullopt, {true, true}},
    {"StartupPreferencesNotABool", 0, std::nullopt, {true, true}},
};

class FirstRunCheckTest : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
};

TEST_P(FirstRunCheckTest, DecidesAndMarksTheIntroductionShown) {
    const Case& test = GetParam();
    if (test.startupPreferences)
        defaults.setObject(FirstRunCheck::userStartupPreferencesKey, *test.startupPreferences);
    if (test.needToDisplay)
        defaults.setObject(FirstRunCheck::userNeedToDisplayOnboardingKey, *test.needToDisplay);

    EXPECT_EQ(FirstRunCheck::run(defaults), test.expected);

    const std::optional<bool> stored =
        defaults.boolean(FirstRunCheck::userNeedToDisplayOnboardingKey);
    if (test.expected.showIntroduction) {
        EXPECT_EQ(stored, false);
    }
    // The next run (the main screen appears again) never shows it twice.
    EXPECT_EQ(FirstRunCheck::run(defaults), (FirstRunCheck::Decision{true, false}));
    // The app never writes the startup preference.
    if (!test.startupPreferences) {
        EXPECT_EQ(defaults.object(FirstRunCheck::userStartupPreferencesKey), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstRunCheckTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

TEST(FirstRunCheck, SkippedIntroductionLeavesItsKeyAlone) {
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    defaults.setObject(FirstRunCheck::userStartupPreferencesKey, false);
    FirstRunCheck::run(defaults);
    EXPECT_EQ(defaults.object(FirstRunCheck::userNeedToDisplayOnboardingKey), nullptr);
}

} // namespace
