// The start screen: it asks to go on once, a little after the remote
// configuration is done (whether that was before the screen loaded or after),
// places the mark by the window's width and pulses it while it is shown.

#include "shell/IntroViewController.h"
#include "WaitUntil.h"
#include "platform/RemoteConfigService.h"
#include "shared/RemoteConfigValues.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class IntroViewControllerTest : public ::testing::Test {
protected:
    // No URL: the fetch fails, and completes from the event loop.
    QTemporaryDir folder;
    RemoteConfigService service{QUrl(), folder.filePath(QStringLiteral("activated.json"))};
    RemoteConfigValues values{service};

    // Longer than the delay before going on, for checking that nothing more comes.
    static void waitPastTheDelay() {
        QTest::qWait(2 * IntroViewController::proceedDelayMilliseconds);
    }
};

TEST_F(IntroViewControllerTest, ProceedsOnceWhenTheFetchWasAlreadyDone) {
    ASSERT_TRUE(waitUntil([this] { return values.fetchComplete; }));
    ASSERT_TRUE(drainEvents());
    IntroViewController intro(values);
    QSignalSpy proceeded(&intro, &IntroViewController::proceedRequested);

    intro.loadViewIfNeeded();
    EXPECT_EQ(proceeded.count(), 0) << "goes on after a delay, not at once";
    ASSERT_TRUE(waitUntil([&] { return proceeded.count() == 1; }));
    waitPastTheDelay();
    EXPECT_EQ(proceeded.count(), 1);
}

TEST_F(IntroViewControllerTest, ProceedsOnceAfterTheFetchCompletes) {
    ASSERT_FALSE(values.fetchComplete);
    IntroViewController intro(values);
    QSignalSpy proceeded(&intro, &IntroViewController::proceedRequested);
    intro.loadViewIfNeeded();
    ASSERT_TRUE(values.loadingDoneCallback);

    ASSERT_TRUE(waitUntil([this] { return values.fetchComplete; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(proceeded.count(), 0) << "goes on after a delay, not at once";
    ASSERT_TRUE(waitUntil([&] { return proceeded.count() == 1; }));

    // A second report of the fetch changes nothing.
    values.loadingDoneCallback();
    waitPastTheDelay();
    EXPECT_EQ(proceeded.count(), 1);
}

TEST_F(IntroViewControllerTest, AScreenGoneBeforeTheFetchCompletesIsLeftAlone) {
    auto intro = std::make_unique<IntroViewController>(values);
    intro->loadViewIfNeeded();
    intro.reset();
    ASSERT_TRUE(waitUntil([this] { return values.fetchComplete; }));
    EXPECT_TRUE(drainEvents());
}

TEST(IntroViewController, TheMarkIsSixTenthsOfTheWidthCentredAndCapped) {
    const struct {
        QSize screen;
        QRect expected;
    } cases[] = {
        {{400, 800}, {80, 280, 240, 240}},
        {{100, 50}, {20, -5, 60, 60}},
        // A wide desktop window keeps the mark at its largest pleasant size.
        {{1280, 800}, {500, 260, 280, 280}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(IntroViewController::imageGeometry(test.screen), test.expected)
            << test.screen.width() << " x " << test.screen.height();
}

TEST_F(IntroViewControllerTest, PulsesFromItsFirstAppearanceWhileShown) {
    IntroViewController intro(values);
    intro.resize(400, 800);
    EXPECT_FALSE(intro.hasStartedAnimation());
    intro.show();
    ASSERT_TRUE(waitUntil([&] { return intro.hasStartedAnimation(); }));
    EXPECT_TRUE(intro.isPulsing());
    EXPECT_FALSE(intro.introImageView()->pixmap().isNull());
    // The mark grows about its centre.
    ASSERT_TRUE(waitUntil([&] { return intro.introImageView()->width() > 250; }));
    EXPECT_LE((intro.introImageView()->geometry().center() - QRect(0, 0, 400, 800).center())
                  .manhattanLength(),
              2);

    intro.hide();
    EXPECT_FALSE(intro.isPulsing());
    intro.show();
    EXPECT_TRUE(intro.isPulsing());
}

} // namespace
