// The process's one fetch of remote values: log lines, fetchComplete and the
// loading-done callback, with a local HTTP server standing in for the cloud.

#include "shared/RemoteConfigValues.h"

#include "ConsoleCapture.h"
#include "LocalHttpServer.h"
#include "WaitUntil.h"
#include "platform/BuildSettings.h"
#include "platform/RemoteConfigService.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString retrievedLine = QStringLiteral("Retrieved values from the cloud!");
const QString errorLinePrefix = QStringLiteral("Uh-oh. Got an error fetching remote values ");

// Matches by prefix because the text after it depends on the kind of failure.
qsizetype errorLineCount(const ConsoleCapture& console) {
    qsizetype count = 0;
    for (const QString& line : console.lines())
        count += line.startsWith(errorLinePrefix) ? 1 : 0;
    return count;
}

// Each test gets its own storage directory, so values activated in one test are not found by
// another, and a local server that offers a token different from the build's default.
class RemoteConfigValuesTest : public ::testing::Test {
protected:
    QString storageFile() const { return m_directory.path() + QStringLiteral("/activated.json"); }

    QTemporaryDir m_directory;
    LocalHttpServer m_server{"200 OK", R"({"api_token": "fetched-token"})"};
};

TEST_F(RemoteConfigValuesTest, SuccessfulFetchActivatesAndRunsTheCallbackOnceOnTheMainThread) {
    const ConsoleCapture console;
    RemoteConfigService service(m_server.url(), storageFile());
    RemoteConfigValues values(service);
    // Constructing the object starts the fetch, but its result arrives through the event loop,
    // which has not run yet. Until then the flag is false and the token is the build's default.
    EXPECT_FALSE(values.fetchComplete);
    EXPECT_EQ(values.apiToken(), BuildSettings::current().apiTokenDefault);

    int calls = 0;
    bool completeWhenCalled = false;
    bool onMainThread = false;
    values.loadingDoneCallback = [&] {
        ++calls;
        // Read inside the callback, because a waiter released by it may check the flag at once;
        // the flag has to be set before the callback runs.
        completeWhenCalled = values.fetchComplete;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    // Waits for both the callback and the log line, so the test does not depend on which of them
    // comes first.
    ASSERT_TRUE(waitUntil([&] { return calls > 0 && console.count(retrievedLine) > 0; }));
    ASSERT_TRUE(drainEvents());

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(completeWhenCalled);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(console.count(retrievedLine), 1);
    EXPECT_EQ(errorLineCount(console), 0);
    EXPECT_EQ(values.apiToken(), QStringLiteral("fetched-token"));
    // The fetched token must take effect without being written to the console.
    for (const QString& line : console.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("fetched-token"))) << line.toStdString();
}

TEST_F(RemoteConfigValuesTest, FailedFetchIsLoggedOnceAndStillReleasesTheWaiter) {
    const struct {
        const char* name;
        QUrl url;
        QString expectedLine; // empty: any error text
    } cases[] = {
        {"no URL", QUrl(),
         errorLinePrefix + QStringLiteral("no remote configuration URL is configured")},
        {"nothing listening", LocalHttpServer::unreachableUrl(), QString()},
    };
    // Both rows use the same storage file. That does no harm, since neither fetch delivers
    // anything to activate.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ConsoleCapture console;
        RemoteConfigService service(row.url, storageFile());
        RemoteConfigValues values(service);
        int calls = 0;
        // The callback is set after construction and still runs for the row without a URL, so even
        // a failure that needs no network must be reported later and not from within the
        // constructor.
        values.loadingDoneCallback = [&calls] {
            ++calls;
        };
        ASSERT_TRUE(waitUntil([&calls] { return calls > 0; }));
        ASSERT_TRUE(drainEvents());

        EXPECT_EQ(calls, 1);
        // The flag means that the fetch has ended, not that it succeeded; after a failure the
        // token is still the build's default.
        EXPECT_TRUE(values.fetchComplete);
        EXPECT_EQ(errorLineCount(console), 1);
        if (!row.expectedLine.isEmpty()) {
            EXPECT_EQ(console.count(row.expectedLine), 1);
        }
        EXPECT_EQ(console.count(retrievedLine), 0);
        EXPECT_EQ(values.apiToken(), BuildSettings::current().apiTokenDefault);
    }
}

TEST_F(RemoteConfigValuesTest, WaiterArrivingAfterCompletionSeesFetchCompleteAndNoLateCallback) {
    RemoteConfigService service(m_server.url(), storageFile());
    RemoteConfigValues values(service);
    ASSERT_TRUE(waitUntil([&values] { return values.fetchComplete; }));
    ASSERT_TRUE(drainEvents());

    int calls = 0;
    // A callback set after the end is not called for the past event. Code that waits for the
    // values therefore has to check fetchComplete first and set the callback only while it is
    // false.
    values.loadingDoneCallback = [&calls] {
        ++calls;
    };
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(calls, 0);
}

TEST_F(RemoteConfigValuesTest, DestroyedInstanceIsNotTouchedButTheValuesAreStillActivated) {
    const ConsoleCapture console;
    RemoteConfigService service(m_server.url(), storageFile());
    int calls = 0;
    auto values = std::make_unique<RemoteConfigValues>(service);
    values->loadingDoneCallback = [&calls] {
        ++calls;
    };
    // Destroyed before the event loop has run, so the fetch is still under way. The service stays
    // alive and finishes it, but the callback of the destroyed object must not be called.
    values.reset();

    ASSERT_TRUE(waitUntil([&console] { return console.count(retrievedLine) > 0; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(calls, 0);
    // The holder is gone, so the value is read from the service, which shows that activation does
    // not depend on the holder.
    EXPECT_EQ(service.stringValue(RemoteConfigValues::apiTokenKey),
              QStringLiteral("fetched-token"));
}
} // namespace
