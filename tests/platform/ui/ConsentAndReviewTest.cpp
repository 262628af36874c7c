// The tracking consent dialog with its stored answer, and the review banner.

#include "WaitUntil.h"
#include "platform/DefaultsStore.h"
#include "platform/TrackingAuthorizationStatus.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ReviewBanner.h"
#include "platform/ui/StoreReview.h"
#include "platform/ui/TrackingAuthorization.h"
#include "platform/ui/TrackingConsentViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>
#include <vector>

namespace {

// Drives the tracking consent dialog and the review banner through a real, active window, with
// mouse clicks and key presses in place of a user. A request goes to the window with a store, and
// its answer arrives later through the event loop, so the tests wait for the slot to fill before
// they read it. The fixture shares one window, one root view controller and one store file among
// the steps of a test. Dialogs are held by QPointer, which turns null once the dialog is deleted,
// and that is how a test sees that one is gone.
class ConsentTest : public ::testing::Test {
protected:
    // Adding root to the layout makes the window its parent, so the window deletes it. The wait
    // for activation matters to the key tests: QApplication::focusWidget() is null while no window
    // of the application is active.
    void SetUp() override {
        root = new ViewController;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(root);
        window.resize(400, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Makes a request; its answer lands in the returned slot.
    std::shared_ptr<std::optional<int>> request() {
        // The slot is shared with the callback, so an answer that comes after the caller has
        // dropped its copy still has somewhere to land.
        auto answer = std::make_shared<std::optional<int>>();
        TrackingAuthorization::requestTrackingAuthorization(
            &window, defaults, [answer](int status) { *answer = status; });
        EXPECT_FALSE(answer->has_value()) << "never answered inside the call";
        return answer;
    }

    // Handles pending events first, since the dialog need not exist when the request returns.
    // Gives null when no dialog is found under the window.
    TrackingConsentViewController* shownDialog() {
        drainEvents();
        return window.findChild<TrackingConsentViewController*>();
    }

    QWidget window;
    ViewController* root = nullptr;
    // A store of each test's own: an answer stored by one test is not another's.
    QTemporaryDir folder;
    // Has to stay below folder: members are built in order of declaration, and this path comes
    // from folder.
    DefaultsStore defaults{folder.filePath(QStringLiteral("defaults.plist"))};
};

TEST_F(ConsentTest, AnAnswerIsStoredAndGivenBackWithoutAskingAgain) {
    const struct {
        const char* button;
        int status;
    } cases[] = {{"allow", TrackingAuthorizationStatus::authorized},
                 {"deny", TrackingAuthorizationStatus::denied}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        // Clears the answer of the round before, which would otherwise be given back with no
        // dialog to click.
        defaults.removeObject(TrackingAuthorization::statusKey);
        const auto first = request();
        const QPointer<TrackingConsentViewController> dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(root->presentedViewController(), dialog.data());
        const auto joined = request(); // the screen shown again while the dialog is up
        QPushButton* button = QLatin1String(test.button) == QLatin1String("allow")
                                  ? dialog->allowButton()
                                  : dialog->denyButton();
        QTest::mouseClick(button, Qt::LeftButton);
        // One click has to answer both requests, the one that opened the dialog and the one that
        // joined it.
        ASSERT_TRUE(waitUntil([&] { return first->has_value() && joined->has_value(); }));
        EXPECT_EQ(*first, test.status);
        EXPECT_EQ(*joined, test.status);
        // The old dialog must be gone first, or the search below and the next round's
        // shownDialog() could find it instead.
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));

        const auto later = request();
        ASSERT_TRUE(waitUntil([&] { return later->has_value(); }));
        EXPECT_EQ(*later, test.status);
        EXPECT_EQ(window.findChild<TrackingConsentViewController*>(), nullptr) << "not asked again";
        // Written out before the file is read back, so the check covers what is on disk and not
        // just what the store holds in memory.
        ASSERT_TRUE(defaults.flush());
        const Result<PlistDictionary> stored = DefaultsStore::readFile(defaults.filePath());
        ASSERT_TRUE(stored);
        const PlistValue* status = stored->find(TrackingAuthorization::statusKey);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->toInteger(), test.status);
    }
}

TEST_F(ConsentTest, ClosingWithoutAnAnswerReportsNotDeterminedAndAsksAgain) {
    const auto first = request();
    const QPointer<TrackingConsentViewController> dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    // Return would press a default button; the slot staying empty after the events are handled
    // shows there is none.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // no answer is preselected
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(first->has_value());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return first->has_value(); }));
    EXPECT_EQ(*first, TrackingAuthorizationStatus::notDetermined);
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    // Nothing may be stored for a dismissal, since a stored answer would keep the next request
    // from asking.
    EXPECT_EQ(defaults.object(TrackingAuthorization::statusKey), nullptr);

    const auto second = request();
    const QPointer<TrackingConsentViewController> again = shownDialog();
    ASSERT_NE(again, nullptr) << "asked again";
    // Gone unanswered (its window closed, the screen beneath dismissed): no answer either.
    delete again.data();
    // Deleting the dialog outright, with no button or key involved, must still answer the request
    // that waits on it.
    ASSERT_TRUE(waitUntil([&] { return second->has_value(); }));
    EXPECT_EQ(*second, TrackingAuthorizationStatus::notDetermined);
    EXPECT_EQ(defaults.object(TrackingAuthorization::statusKey), nullptr);
    // A deleted dialog must not block later ones: this request has to bring up a new dialog.
    const auto third = request();
    EXPECT_NE(shownDialog(), nullptr);
}

TEST_F(ConsentTest, WhenAskingIsNotAllowedTheAnswerIsRestrictedWithoutADialog) {
    qputenv("CORVANA_NO_TRACKING_PROMPT", "1");
    // An authorized answer is stored on purpose, to show that the restriction outranks it.
    defaults.setObject(TrackingAuthorization::statusKey,
                       PlistValue(TrackingAuthorizationStatus::authorized));
    const auto answer = request();
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(*answer, TrackingAuthorizationStatus::restricted);
    EXPECT_EQ(window.findChild<TrackingConsentViewController*>(), nullptr);
    // The environment belongs to the whole process, so a variable left set would reach the tests
    // that run after this one.
    qunsetenv("CORVANA_NO_TRACKING_PROMPT");
}

TEST_F(ConsentTest, AStoredValueThatIsNoAnswerIsAskedAgain) {
    // The values are a status the dialog has no button for, a string and a boolean. None may pass
    // for a stored answer.
    for (const PlistValue& stored : {PlistValue(TrackingAuthorizationStatus::restricted),
                                     PlistValue(QStringLiteral("3")), PlistValue(true)}) {
        defaults.setObject(TrackingAuthorization::statusKey, stored);
        const auto answer = request();
        const QPointer<TrackingConsentViewController> dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->denyButton(), Qt::LeftButton);
        // Waits for the dialog to go as well, so that the next round finds its own.
        ASSERT_TRUE(waitUntil([&] { return answer->has_value() && dialog.isNull(); }));
        EXPECT_EQ(*answer, TrackingAuthorizationStatus::denied);
    }
}

TEST_F(ConsentTest, TheReviewBannerShowsOnceUnderTheBarAndCloses) {
    StoreReview::requestReview(root);
    // Asked once from the view controller and once from the window: both lead to the same window,
    // which may hold just one banner.
    StoreReview::requestReview(&window);
    const QList<ReviewBanner*> banners = window.findChildren<ReviewBanner*>();
    ASSERT_EQ(banners.size(), 1);
    const QPointer<ReviewBanner> banner = banners.first();
    // Under the navigation bar, clear of the composer at the bottom.
    ASSERT_TRUE(waitUntil([&] { return banner->y() > NavigationBar::barHeight; }))
        << "slid in under the bar";
    // The wait above ends as soon as the banner is past the bar, and this bounds how far below it
    // may be.
    EXPECT_LT(banner->y(), NavigationBar::barHeight + 30);
    EXPECT_TRUE(window.rect().contains(banner->geometry()));
    EXPECT_LT(banner->geometry().bottom(), window.height() / 2);

    window.resize(700, 500);
    // At a width of 700 the centre must come to 349, 350 or 351; the one pixel allows for integer
    // rounding.
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(banner->geometry().center().x() - window.width() / 2) <= 1;
    })) << "follows the window";

    QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return banner.isNull(); }));
}

} // namespace
