// The store-review check after a completed answer: once per installation,
// over the active window.

#include "analytics/StoreReviewRequest.h"

#include "WaitUntil.h"
#include "platform/AppPaths.h"
#include "platform/ui/ReviewBanner.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs the review check over a real, active window and counts the ReviewBanner widgets that appear
// under it. The due flag in the defaults store carries the state between calls: a stored false
// stops the request, and a call that finds it due spends it, with or without a window to show the
// banner on. Activation arrives through the event loop, so the tests wait for it before they call
// the check.
class StoreReviewRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    qsizetype banners() const { return window.findChildren<ReviewBanner*>().size(); }

    QWidget window;
    DefaultsStore defaults{AppPaths::dataDirectory() + QStringLiteral("/defaults.plist")};
};

TEST_F(StoreReviewRequestTest, RequestsOnlyWhileDueAndMarksItDone) {
    const struct {
        const char* stored;
        std::optional<PlistValue> value; // none: absent
        bool requested;
    } cases[] = {
        {"absent (fresh installation)", std::nullopt, true},
        {"true", PlistValue(true), true},
        {"false", PlistValue(false), false},
        {"not a bool", PlistValue(QStringLiteral("no")), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        // Deleted at once rather than with deleteLater(), because banners() would still count a
        // banner waiting for deletion.
        qDeleteAll(window.findChildren<ReviewBanner*>());
        if (test.value)
            defaults.setObject(StoreReviewRequest::reviewDueKey, *test.value);
        else
            defaults.removeObject(StoreReviewRequest::reviewDueKey);

        StoreReviewRequest::requestReviewIfNeeded(defaults);
        EXPECT_EQ(banners(), test.requested ? 1 : 0);
        // The flag ends as false from every starting value, including a missing one and the text
        // "no", which both count as due.
        EXPECT_EQ(defaults.boolean(StoreReviewRequest::reviewDueKey), false);

        // With the first banner gone, a count of 0 below means that the second call made none.
        qDeleteAll(window.findChildren<ReviewBanner*>());
        StoreReviewRequest::requestReviewIfNeeded(defaults);
        EXPECT_EQ(banners(), 0) << "a later answer requests nothing";
    }
}

TEST_F(StoreReviewRequestTest, WithoutAnActiveWindowTheDueRequestIsSpent) {
    window.hide();
    // Hiding doesn't clear the active window at once, so the check waits until there is none.
    ASSERT_TRUE(waitUntil([] { return QApplication::activeWindow() == nullptr; }));
    StoreReviewRequest::requestReviewIfNeeded(defaults);
    EXPECT_EQ(defaults.boolean(StoreReviewRequest::reviewDueKey), false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window is active again, so the spent flag is what keeps the banner away this time.
    StoreReviewRequest::requestReviewIfNeeded(defaults);
    EXPECT_EQ(banners(), 0);
}

} // namespace
