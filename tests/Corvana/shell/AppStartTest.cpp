// The way from launch to the tabs, on a window of the test's own: the start
// screen covers the window until the remote configuration is in; the first
// launch shows the introduction and marks it shown, a later one does not;
// with the lock on, the PIN is asked before the tabs and only the right one
// uncovers them.

#include "shell/AppStart.h"
#include "WaitUntil.h"
#include "onboarding/V2OnboardViewControllers.h"
#include "platform/DefaultsStore.h"
#include "platform/RemoteConfigService.h"
#include "platform/TrackingAuthorizationStatus.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TrackingAuthorization.h"
#include "security/PasscodeLock.h"
#include "security/PasscodeViewController.h"
#include "shared/RemoteConfigValues.h"
#include "shell/FirstRunCheck.h"
#include "shell/MainWindow.h"
#include "storage/ChatStore.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// "1234" as a lock set before the slow hash: accepted, then upgraded.
const QString legacyHashOf1234 = QStringLiteral("81dc9bdb52d04dc20036dbd8313ed055");

class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tracking question was answered: only the introduction is in question.
        defaults.setObject(TrackingAuthorization::statusKey,
                           PlistValue(TrackingAuthorizationStatus::denied));
    }

    // One launch: a window, its start, and the remote configuration's one fetch.
    struct Launch {
        explicit Launch(AppStartTest& test)
            : service(QUrl(), test.folder.filePath(QStringLiteral("activated.json")))
            , values(service)
            , window(test.store, test.defaults)
            , start(window, test.defaults, values) {
            window.show();
            start.begin();
        }
        ViewController* top() { return ViewController::topmostPresented(&window); }

        RemoteConfigService service;
        RemoteConfigValues values;
        MainWindow window;
        AppStart start;
    };

    QTemporaryDir folder;
    DefaultsStore defaults{folder.filePath(QStringLiteral("Preferences/test.plist"))};
    ChatStore store{defaults, folder.filePath(QStringLiteral("Documents"))};
};

TEST_F(AppStartTest, TheFirstLaunchShowsTheIntroductionOnce) {
    {
        Launch first(*this);
        EXPECT_EQ(first.window.topScreen(), TopScreen::StartScreen);
        ASSERT_TRUE(waitUntil([&] {
            return first.start.isFinished() &&
                   qobject_cast<V2Onboard1ViewController*>(first.top()) != nullptr;
        }));
        EXPECT_EQ(defaults.boolean(FirstRunCheck::userNeedToDisplayOnboardingKey), false);
    }
    Launch second(*this);
    ASSERT_TRUE(waitUntil([&] { return second.start.isFinished(); }));
    ASSERT_TRUE(waitUntil([&] { return second.window.topScreen() == TopScreen::MainScreen; }));
    QTest::qWait(200);
    EXPECT_EQ(second.window.topScreen(), TopScreen::MainScreen) << "nothing comes over the tabs";
}

TEST_F(AppStartTest, WithTheLockOnTheRightPinOpensTheTabs) {
    defaults.setObject(FirstRunCheck::userNeedToDisplayOnboardingKey, false);
    defaults.setObject(PasscodeLock::isLockEnabledKey, 1);
    defaults.setObject(PasscodeLock::passCodeHashKey, legacyHashOf1234);
    Launch launch(*this);
    PasscodeViewController* passcode = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        passcode = qobject_cast<PasscodeViewController*>(launch.top());
        return passcode && passcode->isKeypadEnabled();
    }));
    EXPECT_FALSE(passcode->cancelButton() && passcode->cancelButton()->isVisible());

    for (const int digit : {1, 1, 1, 1})
        passcode->handleKey(digit);
    ASSERT_TRUE(waitUntil([&] { return passcode->isKeypadEnabled(); }));
    EXPECT_FALSE(launch.start.isFinished());
    EXPECT_EQ(launch.top(), passcode) << "a wrong PIN leaves the tabs covered";

    for (const int digit : {1, 2, 3, 4})
        passcode->handleKey(digit);
    ASSERT_TRUE(waitUntil([&] { return launch.window.topScreen() == TopScreen::MainScreen; }));
    EXPECT_TRUE(launch.start.isFinished());
    EXPECT_TRUE(defaults.string(PasscodeLock::passCodeHashKey)
                    .value_or(QString())
                    .startsWith(QStringLiteral("$argon2id$")));
}

} // namespace
