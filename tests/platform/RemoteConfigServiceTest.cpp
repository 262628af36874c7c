// The remote-configuration service against a local HTTP server: defaults,
// fetch outcomes, activation and the values kept for the next run.

#include "platform/RemoteConfigService.h"

#include "ConsoleCapture.h"
#include "LocalHttpServer.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
using FetchStatus = RemoteConfigService::FetchStatus;

// What a fetch reported. It starts as a failure, so a completion that never came is not taken for
// success.
struct FetchOutcome {
    FetchStatus status = FetchStatus::Failure;
    std::optional<QString> error;
};

struct ActivateOutcome {
    bool changed = false;
    std::optional<QString> error;
};

// Each test gets a fresh temporary directory, so kept values pass between services only within one
// test. The helpers turn the service's completions into return values by running the event loop
// until the completion has come.
class RemoteConfigServiceTest : public ::testing::Test {
protected:
    // The RemoteConfig directory is not made here; the service has to create it when it first
    // keeps values. A test that needs a file there beforehand makes the directory itself.
    QString storageFile(const QString& name = QStringLiteral("activated.json")) const {
        return m_directory.path() + QStringLiteral("/RemoteConfig/") + name;
    }

    // Fetches and waits for the completion, which must not run inside fetch.
    static FetchOutcome fetch(RemoteConfigService& service) {
        // Empty until the completion has run, which tells "not yet" apart from a reported failure.
        std::optional<FetchOutcome> outcome;
        service.fetch([&outcome](FetchStatus status, const std::optional<QString>& error) {
            outcome = FetchOutcome{status, error};
        });
        // No event loop has run since the call, so a value here could only come from a completion
        // called directly.
        EXPECT_FALSE(outcome) << "the completion ran inside fetch";
        EXPECT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }));
        // If the wait gave up, the default is returned instead of reading an empty optional; the
        // test has already been marked as failed.
        return outcome.value_or(FetchOutcome{});
    }

    // Works like fetch above; without a completion the outcome reads as unchanged.
    static ActivateOutcome activate(RemoteConfigService& service) {
        std::optional<ActivateOutcome> outcome;
        service.activate([&outcome](bool changed, const std::optional<QString>& error) {
            outcome = ActivateOutcome{changed, error};
        });
        EXPECT_FALSE(outcome) << "the completion ran inside activate";
        EXPECT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }));
        return outcome.value_or(ActivateOutcome{});
    }

    QTemporaryDir m_directory;
};

// Holds text, a fraction, a whole number, a boolean, an object and a null, so one answer covers
// both the kinds that are taken over and those that are passed over.
const QByteArray configAnswer = R"({"api_token": "fetched-token", "ratio": 0.25, "count": 3,
    "enabled": true, "nested": {"a": 1}, "nothing": null})";

// Follows one key through the three stages: the default, the default still in force after a
// successful fetch, and the fetched value once activated.
TEST_F(RemoteConfigServiceTest, FetchedValuesReplaceDefaultsOnlyOnceActivated) {
    LocalHttpServer server("200 OK", configAnswer);
    RemoteConfigService service(server.url(QStringLiteral("/remote_config.json")), storageFile());
    // api_token is also in the answer and gets replaced; limit is not and must survive. The number
    // 2.5 can be read as text as well.
    service.setDefaults({{QStringLiteral("api_token"), QStringLiteral("default-token")},
                         {QStringLiteral("limit"), 2.5}});
    EXPECT_EQ(service.stringValue(QStringLiteral("api_token")), QStringLiteral("default-token"));
    EXPECT_EQ(service.stringValue(QStringLiteral("limit")), QStringLiteral("2.5"));
    EXPECT_EQ(service.stringValue(QStringLiteral("unknown")), std::nullopt);

    const FetchOutcome fetched = fetch(service);
    EXPECT_EQ(fetched.status, FetchStatus::Success);
    EXPECT_EQ(fetched.error, std::nullopt);
    EXPECT_EQ(server.requestLines(),
              QStringList{QStringLiteral("GET /remote_config.json HTTP/1.1")});
    // A successful fetch only sets the values aside; readers see no change until activate.
    EXPECT_EQ(service.stringValue(QStringLiteral("api_token")), QStringLiteral("default-token"));

    const ActivateOutcome activated = activate(service);
    EXPECT_TRUE(activated.changed);
    EXPECT_EQ(activated.error, std::nullopt);
    EXPECT_EQ(service.stringValue(QStringLiteral("api_token")), QStringLiteral("fetched-token"));
    EXPECT_EQ(service.stringValue(QStringLiteral("ratio")), QStringLiteral("0.25"));
    EXPECT_EQ(service.numberValue(QStringLiteral("ratio")), 0.25);
    EXPECT_EQ(service.stringValue(QStringLiteral("count")), QStringLiteral("3"));
    EXPECT_EQ(service.stringValue(QStringLiteral("enabled")), QStringLiteral("true"));
    // Only text, numbers and true/false are configuration values.
    EXPECT_EQ(service.stringValue(QStringLiteral("nested")), std::nullopt);
    EXPECT_EQ(service.stringValue(QStringLiteral("nothing")), std::nullopt);
    // Keys the answer does not carry keep their defaults.
    EXPECT_EQ(service.numberValue(QStringLiteral("limit")), 2.5);
    // Text that does not parse as a number gives no value rather than zero.
    EXPECT_EQ(service.numberValue(QStringLiteral("api_token")), std::nullopt);

    // The first activation used up the fetched values, so a second one has nothing to change.
    EXPECT_FALSE(activate(service).changed) << "nothing new was fetched";
}

// Whatever makes the fetch fail, there must be a reason, nothing to activate, the default still in
// force and no file written.
TEST_F(RemoteConfigServiceTest, FailedFetchLeavesTheValuesAsTheyWere) {
    enum class Target { Server, Unreachable, NoURL };
    const struct {
        const char* name;
        Target target;
        QByteArray status;
        // In the "too large" row the token alone is maxAnswerBytes long and the JSON around it
        // adds 15 + 2 bytes, so the body is 17 bytes over the bound. It is otherwise valid, so
        // only its size can be the cause.
        QByteArray body;
        // The row with nothing listening names no fragment; there the reason only has to be
        // non-empty.
        QString errorFragment;
    } cases[] = {
        {"server error", Target::Server, "500 Internal Server Error", "{}", QStringLiteral("500")},
        {"not found", Target::Server, "404 Not Found", "{}", QStringLiteral("404")},
        {"not JSON", Target::Server, "200 OK", "<html></html>",
         QStringLiteral("not a JSON object")},
        {"JSON array", Target::Server, "200 OK", "[{\"api_token\": \"x\"}]",
         QStringLiteral("not a JSON object")},
        {"too large", Target::Server, "200 OK",
         "{\"api_token\": \"" + QByteArray(RemoteConfigService::maxAnswerBytes, 'x') + "\"}",
         QStringLiteral("larger")},
        {"nothing listening", Target::Unreachable, {}, {}, QString()},
        {"no URL", Target::NoURL, {}, {}, QStringLiteral("no remote configuration URL")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Declared outside the branch so that the server lives until the fetch is over. It stays
        // null for the rows without one, and url stays empty for NoURL.
        std::unique_ptr<LocalHttpServer> server;
        QUrl url;
        if (row.target == Target::Server) {
            server = std::make_unique<LocalHttpServer>(row.status, row.body);
            url = server->url();
        } else if (row.target == Target::Unreachable) {
            url = LocalHttpServer::unreachableUrl();
        }
        // One file per row, so that values kept by one row could not show up in the next.
        const QString file = storageFile(QString::fromLatin1(row.name) + QStringLiteral(".json"));
        RemoteConfigService service(url, file);
        service.setDefaults({{QStringLiteral("api_token"), QStringLiteral("default-token")}});

        const FetchOutcome fetched = fetch(service);
        EXPECT_EQ(fetched.status, FetchStatus::Failure);
        ASSERT_TRUE(fetched.error.has_value());
        EXPECT_FALSE(fetched.error->isEmpty());
        EXPECT_TRUE(fetched.error->contains(row.errorFragment)) << fetched.error->toStdString();

        EXPECT_FALSE(activate(service).changed);
        EXPECT_EQ(service.stringValue(QStringLiteral("api_token")),
                  QStringLiteral("default-token"));
        // The file is written on activation of new values, not by a fetch or by an activation that
        // changes nothing.
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(RemoteConfigServiceTest, ActivatedValuesAreKeptPrivatelyForTheNextRun) {
    // Lives through both runs, so the search for the token at the end covers what either of them
    // logged.
    const ConsoleCapture console;
    {
        LocalHttpServer server("200 OK", configAnswer);
        // Gone at the end of the block, before nextRun is built, so the two share nothing but the
        // file.
        RemoteConfigService firstRun(server.url(), storageFile());
        ASSERT_EQ(fetch(firstRun).status, FetchStatus::Success);
        ASSERT_TRUE(activate(firstRun).changed);
    }
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Only the bits of group and others are masked in; the owner's own permissions are left open.
    EXPECT_EQ(QFile::permissions(storageFile()) & others, 0) << "readable by the owner only";

    // With no server to reach, the fetched token can only come from the file.
    RemoteConfigService nextRun(LocalHttpServer::unreachableUrl(), storageFile());
    // Kept values rank above defaults, even though the defaults are set after the service was
    // built.
    nextRun.setDefaults({{QStringLiteral("api_token"), QStringLiteral("default-token")}});
    EXPECT_EQ(nextRun.stringValue(QStringLiteral("api_token")), QStringLiteral("fetched-token"));
    EXPECT_EQ(nextRun.numberValue(QStringLiteral("count")), 3.0);

    // A failed fetch in the next run keeps what the last run activated.
    EXPECT_EQ(fetch(nextRun).status, FetchStatus::Failure);
    EXPECT_EQ(nextRun.stringValue(QStringLiteral("api_token")), QStringLiteral("fetched-token"));
    // The token is a credential: neither fetching, keeping nor loading it may put its value in the
    // log.
    for (const QString& line : console.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("fetched-token"))) << line.toStdString();
}

TEST_F(RemoteConfigServiceTest, DamagedKeptFileIsIgnoredWithOneLogLineAndReplacedOnActivation) {
    // Opening a file for writing does not create its directory.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storageFile()).absolutePath()));
    QFile damaged(storageFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text ends inside a string, as after an interrupted write, so it is no valid JSON.
    damaged.write("{\"api_token\": \"cut off");
    damaged.close();

    // Starts before the service is built, to catch what it logs while loading the file.
    const ConsoleCapture console;
    LocalHttpServer server("200 OK", configAnswer);
    RemoteConfigService service(server.url(), storageFile());
    service.setDefaults({{QStringLiteral("api_token"), QStringLiteral("default-token")}});
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().constFirst().contains(QStringLiteral("unreadable")));
    // The line may say that the file is unreadable but must not quote what is in it.
    EXPECT_FALSE(console.lines().constFirst().contains(QStringLiteral("cut off")));
    EXPECT_EQ(service.stringValue(QStringLiteral("api_token")), QStringLiteral("default-token"));

    ASSERT_EQ(fetch(service).status, FetchStatus::Success);
    ASSERT_TRUE(activate(service).changed);
    // Neither a URL nor defaults are given, so the value shows that activation replaced the
    // damaged file with a readable one.
    const RemoteConfigService nextRun(QUrl(), storageFile());
    EXPECT_EQ(nextRun.stringValue(QStringLiteral("api_token")), QStringLiteral("fetched-token"));
}
} // namespace
