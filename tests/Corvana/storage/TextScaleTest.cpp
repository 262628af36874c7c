// The chats' text size: its steps and bounds, what is read from the defaults
// store, and that a change is stored and announced once.

#include "storage/TextScale.h"

#include "platform/DefaultsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives each test its own temporary folder, in which a DefaultsStore on one property-list path
// backs the TextScale under test. The tests follow a size from the step methods or the stored
// value to percent, the changed signal and the scaled fonts.
class TextScaleTest : public ::testing::Test {
protected:
    QString path() const { return folder.path() + QStringLiteral("/Preferences/test.plist"); }

    QTemporaryDir folder;
};

TEST_F(TextScaleTest, StepsStayBetween80And200AndZeroIsNormal) {
    DefaultsStore store(path());
    TextScale scale(store);
    EXPECT_EQ(scale.percent(), 100);
    QSignalSpy changes(&scale, &TextScale::changed);
    // Each row starts from the size the previous one left. The second smaller at 80 changes
    // nothing, so six calls give five signals.
    const struct {
        void (TextScale::*change)();
        int percent;
    } steps[] = {
        {&TextScale::larger, 110}, {&TextScale::reset, 100},  {&TextScale::smaller, 90},
        {&TextScale::smaller, 80}, {&TextScale::smaller, 80}, {&TextScale::reset, 100},
    };
    for (const auto& step : steps) {
        (scale.*step.change)();
        EXPECT_EQ(scale.percent(), step.percent);
    }
    // From 100, ten calls reach 200 and the remaining five have no effect.
    for (int i = 0; i < 15; ++i)
        scale.larger();
    EXPECT_EQ(scale.percent(), 200);
    // Announced only when the size changed: 5 steps above, 10 of the 15 larger ones.
    EXPECT_EQ(changes.count(), 15);
    EXPECT_EQ(changes.last().at(0).toInt(), 200);
}

TEST_F(TextScaleTest, TheStoredSizeIsReadBackOnTheNextLaunch) {
    // Stored numbers round to the nearest ten, so 134 gives 130 and 135 gives 140, and are held
    // between 80 and 200. A string counts as no value, even if it reads as a number.
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        int percent;
    } cases[] = {
        {"none", std::nullopt, 100},
        {"a step", PlistValue(130), 130},
        {"between steps", PlistValue(134), 130},
        {"halfway", PlistValue(135), 140},
        {"too large", PlistValue(5000), 200},
        {"too small", PlistValue(-3), 80},
        {"not a number", PlistValue(QStringLiteral("130")), 100},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The cases share one path, so a case without a value removes the key explicitly.
        DefaultsStore store(path());
        if (each.stored)
            store.setObject(TextScale::defaultsKey, *each.stored);
        else
            store.removeObject(TextScale::defaultsKey);
        EXPECT_EQ(TextScale(store).percent(), each.percent);
    }

    {
        // The flush comes before the second store opens the same path, which has only the file to
        // read from.
        DefaultsStore store(path());
        TextScale(store).setPercent(170);
        store.flush();
    }
    DefaultsStore nextLaunch(path());
    EXPECT_EQ(TextScale(nextLaunch).percent(), 170);
}

TEST_F(TextScaleTest, FontsGrowByThePercentageInPointsOrPixels) {
    DefaultsStore store(path());
    TextScale scale(store);
    scale.setPercent(150);
    // A QFont holds its size either in points or in pixels, so each kind is checked through its
    // own getter: 12 points times 1.5 is 18.
    QFont points;
    points.setPointSizeF(12);
    QFont pixels;
    pixels.setPixelSize(17);
    EXPECT_DOUBLE_EQ(scale.scaled(points).pointSizeF(), 18);
    EXPECT_EQ(scale.scaled(pixels).pixelSize(), 26); // 25.5 rounded
}

} // namespace
