// The introduction pages: each logs that it was shown when it loads, continue
// leads from page 1 to page 3 (each page pushed in from the right), page 3's
// continue reaches the shell through page 1, and page 1's links ask for the
// terms and the privacy policy.

#include "RecordingAnalyticsReporter.h"
#include "WaitUntil.h"
#include "onboarding/V2OnboardViewControllers.h"
#include "platform/ui/LottieView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const struct {
    const char* event;
    std::function<OnboardingPageViewController*()> instantiate;
} pages[] = {
    {"v2onboard1_shown",
     [] {
         return V2Onboard1ViewController::instantiate();
     }},
    {"v2onboard2_shown",
     [] {
         return V2Onboard2ViewController::instantiate();
     }},
    {"v2onboard3_shown",
     [] {
         return V2Onboard3ViewController::instantiate();
     }},
};

TEST(OnboardingPages, EachLogsItsEventOnceWhenItLoads) {
    for (const auto& page : pages) {
        SCOPED_TRACE(page.event);
        const RecordingAnalyticsReporter& reporter = RecordingAnalyticsReporter::install();
        const std::unique_ptr<OnboardingPageViewController> screen(page.instantiate());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(reporter.events.empty());

        screen->loadViewIfNeeded();
        screen->loadViewIfNeeded();
        ASSERT_EQ(reporter.events.size(), 1u);
        EXPECT_EQ(reporter.events.front().name, QLatin1String(page.event));
        EXPECT_TRUE(screen->animationView()->hasAnimation());
        EXPECT_TRUE(screen->animationView()->isPlaying());
        EXPECT_FALSE(screen->titleLabel()->text().isEmpty());
        EXPECT_FALSE(screen->continueButton()->text().isEmpty());
    }
}

// The introduction over a window's screen, as the shell shows it.
class OnboardingFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingAnalyticsReporter::install();
        root.resize(480, 860);
        root.show();
        first = V2Onboard1ViewController::instantiate();
        ASSERT_TRUE(first);
        root.present(first, false);
        ASSERT_TRUE(drainEvents());
    }

    // Clicks page's continue and returns the page it pushed, once in place.
    OnboardingPageViewController* continueFrom(OnboardingPageViewController* page) {
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        auto* next = qobject_cast<OnboardingPageViewController*>(page->presentedViewController());
        if (!next)
            return nullptr;
        // It comes in from the right edge of the window and ends covering it.
        EXPECT_GT(next->x(), root.width() / 2);
        EXPECT_TRUE(waitUntil([&] { return next->pos() == QPoint(0, 0); }));
        EXPECT_EQ(next->size(), root.size());
        return next;
    }

    ViewController root;
    QPointer<V2Onboard1ViewController> first;
};

TEST_F(OnboardingFlowTest, ContinueLeadsToPageThreeWhoseContinueReachesPageOne) {
    QSignalSpy finished(first.data(), &OnboardingPageViewController::introductionFinished);

    OnboardingPageViewController* second = continueFrom(first);
    ASSERT_TRUE(qobject_cast<V2Onboard2ViewController*>(second));
    OnboardingPageViewController* third = continueFrom(second);
    ASSERT_TRUE(qobject_cast<V2Onboard3ViewController*>(third));
    EXPECT_EQ(finished.count(), 0);

    QSignalSpy finishedOnThree(third, &OnboardingPageViewController::introductionFinished);
    QTest::mouseClick(third->continueButton(), Qt::LeftButton);
    EXPECT_EQ(finishedOnThree.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(third->presentedViewController(), nullptr);

    // The shell dismisses the pages together.
    root.dismiss(false);
    EXPECT_TRUE(waitUntil([&] { return !first; }));
}

TEST_F(OnboardingFlowTest, PageOneLinksAskForTheirDocuments) {
    EXPECT_TRUE(first->termsButton()->font().underline());
    EXPECT_TRUE(first->privacyButton()->font().underline());
    const struct {
        QAbstractButton* button;
        int terms;
        int privacy;
    } cases[] = {{first->termsButton(), 1, 0}, {first->privacyButton(), 0, 1}};
    for (const auto& test : cases) {
        QSignalSpy terms(first.data(), &V2Onboard1ViewController::termsRequested);
        QSignalSpy privacy(first.data(), &V2Onboard1ViewController::privacyRequested);
        QTest::mouseClick(test.button, Qt::LeftButton);
        EXPECT_EQ(terms.count(), test.terms) << qPrintable(test.button->text());
        EXPECT_EQ(privacy.count(), test.privacy) << qPrintable(test.button->text());
    }
    EXPECT_EQ(first->presentedViewController(), nullptr);
}

} // namespace
