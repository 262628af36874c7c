// The app's reaction to the tracking answer: the status logged, the
// reporter's switches, and the attribution started once per launch.

#include "analytics/TrackingAuthorizationHandler.h"

#include "ConsoleCapture.h"
#include "RecordingAnalyticsReporter.h"
#include "WaitUntil.h"
#include "platform/AttributionTokenSource.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

// Counts the requests for a token and has none to give.
class CountingTokenSource : public AttributionTokenSource {
public:
    // The counter belongs to the test, which gives the source itself away to configure() and can
    // then read the count only through its own variable. The counter must outlive the requests.
    explicit CountingTokenSource(std::atomic<int>& requests)
        : m_requests(requests) {}
    Result<QString> attributionToken() const override {
        // The method is const, but the reference lets it change the counter. The counter is atomic
        // because the request may come from a pool thread.
        ++m_requests;
        return Failure{QStringLiteral("counted")};
    }

private:
    std::atomic<int>& m_requests;
};

TEST(TrackingAuthorizationHandlerTest, SwitchesFollowTheAnswerAndTheAttributionStartsOnce) {
    std::atomic<int> tokenRequests = 0;
    // Set before the first answer, because that answer starts the attribution.
    AttributionTokenSource::configure(std::make_unique<CountingTokenSource>(tokenRequests));
    const struct {
        int status;
        const char* name;
        std::optional<bool> switches; // none: left as they were
    } answers[] = {
        {2, "Denied", false},     {3, "Authorized", true}, {0, "Not Determined", std::nullopt},
        {1, "Restricted", false}, {7, "Unknown", false},   {-1, "Unknown", false},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.status);
        // A new reporter per answer starts with both switches unset, so "Not Determined" can be
        // told from an answer that switched them off.
        RecordingAnalyticsReporter& reporter = RecordingAnalyticsReporter::install();
        const ConsoleCapture console;
        // Values outside 0 to 3, here 7 and -1, are logged as "Unknown" and switch both off, as a
        // denial does.
        TrackingAuthorizationHandler::handleTrackingAuthorization(answer.status);
        EXPECT_EQ(reporter.advertiserTrackingEnabled, answer.switches);
        EXPECT_EQ(reporter.advertiserIDCollectionEnabled, answer.switches);
        ASSERT_FALSE(console.lines().isEmpty());
        // Looks at the first line alone, as the attribution may log its own failure after it.
        EXPECT_TRUE(console.lines().first().endsWith(QStringLiteral("Tracking authorization: ") +
                                                     QLatin1String(answer.name)))
            << console.lines().first().toStdString();
    }
    // Waits for the pool's work; otherwise the count could be read before the request ran, or
    // before a wrong second one. Six answers must add up to one request.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(tokenRequests, 1) << "the first answer of the launch sends it, whatever it was";
}

TEST(TrackingAuthorizationHandlerTest, WithoutAReporterOnlyTheAttributionRuns) {
    std::atomic<int> tokenRequests = 0;
    AttributionTokenSource::configure(std::make_unique<CountingTokenSource>(tokenRequests));
    AnalyticsReporter::configure(nullptr);
    // Status 3 would turn the switches on, so this call reaches the point where a reporter would
    // be used.
    TrackingAuthorizationHandler::handleTrackingAuthorization(3);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(tokenRequests, 1);
}

} // namespace
