// Several instances of the backend on one PostgreSQL database, as behind a
// load balancer: a conversation or a picture made on one instance is
// continued or served by another, instances started together migrate the
// schema once, old conversations and pictures are forgotten, a database
// restart costs only the requests made while it is down (and only those that
// need it), and the streams of one instance go on when another is killed. Each case runs its own
// server (PostgresServer).

#include "BackendHarness.h"
#include "PostgresServer.h"

#include "backend/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace http = boost::beast::http;
namespace json = boost::json;
using tcp = boost::asio::ip::tcp;

namespace {
// Quotes, a backslash and non-ASCII letters: stored as they are, as values
// bound to the statements.
constexpr const char* greeting = "Hello there, it's Zoë's \"test\" \\'); DROP TABLE turns; --";

// Fetches a token from the backend on port each time, so building a body is itself a request. That
// works with the database stopped too, as the restart test checks.
json::value chatBody(std::uint16_t port, const std::optional<std::string>& previousId = {}) {
    json::object body = {{"model", "gpt-5.2"},
                         {"token", currentToken(port)},
                         {"apitoken", accessToken},
                         {"input", json::array{{{"role", "user"}, {"content", greeting}}}}};
    if (previousId)
        body["previous_response_id"] = *previousId;
    return body;
}

// The one-shot answer's text and response id ("" when it was not stored).
struct Answer {
    unsigned status = 0;
    std::string text;
    std::string id;
    std::string error;
};

// Asks one question and waits for the whole answer. Passing the id of an earlier answer continues
// from that turn; without one a new conversation begins.
Answer ask(std::uint16_t port, const std::optional<std::string>& previousId = {}) {
    const HttpReply reply = postJson(port, "/api52.php", chatBody(port, previousId));
    Answer answer{reply.status, {}, {}, errorMessage(reply.body)};
    // Only a 200 body has choices and an id; looking them up in an error body would throw. For
    // other statuses text and id stay empty and error holds the reason.
    if (reply.status == 200) {
        const json::value body = json::parse(reply.body);
        answer.text = body.at("choices").at(0).at("message").at("content").as_string();
        answer.id = body.at("id").as_string();
    }
    return answer;
}

// The number as text, or "" when the answer names no turn. "This is turn " has 13 characters: in a
// text that begins "This is turn 2 " the number starts at 13, the next space is at 14, and 14 - 0
// - 13 leaves one character, "2".
std::string turnOf(const Answer& answer) {
    const std::size_t at = answer.text.find("This is turn ");
    return at == std::string::npos
               ? ""
               : answer.text.substr(at + 13, answer.text.find(' ', at + 13) - at - 13);
}

// The path of a newly drawn picture, checked to start with base.
std::string drawPicture(std::uint16_t port, const std::string& base) {
    const HttpReply reply =
        postJson(port, "/api_generate_image.php", imageGenerationBody(port, "a red fox"));
    EXPECT_EQ(reply.status, 200u) << reply.body;
    // EXPECT_EQ does not leave the function, so this return keeps an error body from being read as
    // a picture. Callers see the failure as an empty path.
    if (reply.status != 200)
        return {};
    const std::string url(json::parse(reply.body).at("data").at(0).at("url").as_string());
    EXPECT_TRUE(url.starts_with(base + "/images/")) << url;
    return url.substr(std::min(base.size(), url.size()));
}

// A streamed chat answer read as it arrives.
class OpenStream {
public:
    // Sends the request and reads until the first event has arrived.
    explicit OpenStream(std::uint16_t port)
        : socket_(context_) {
        // Without a timeout: connecting, writing and reading block until the backend acts.
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        const std::string body = json::serialize(chatBody(port));
        boost::asio::write(socket_,
                           boost::asio::buffer("POST /api52_stream.php HTTP/1.1\r\nHost: x\r\n"
                                               "Connection: close\r\nContent-Length: " +
                                               std::to_string(body.size()) + "\r\n\r\n" + body));
        // The first event shows that the answer is under way, so a test can act on the backend
        // knowing that this stream has begun.
        while (received_.find("data: ") == std::string::npos) {
            std::array<char, 4096> piece{};
            boost::system::error_code error;
            received_.append(piece.data(), socket_.read_some(boost::asio::buffer(piece), error));
            // An early end is not reported here. The bytes so far are kept, and finish() then
            // finds the response incomplete.
            if (error)
                break;
        }
    }

    // Reads the rest; nullopt when the transfer broke off.
    std::optional<StreamedAnswer> finish() {
        boost::system::error_code ignored; // the end of the connection
        // Adds to the bytes read by the constructor, so parseReply sees the response from its
        // status line on. A normal end and a broken connection both stop the read with an error;
        // only the completeness of the body tells them apart.
        boost::asio::read(socket_, boost::asio::dynamic_buffer(received_), ignored);
        const HttpReply reply = parseReply(received_);
        if (!reply.complete)
            return std::nullopt;
        return readStream(reply.body);
    }

private:
    // Declared before the socket, which is built on it and must be destroyed first.
    boost::asio::io_context context_;
    tcp::socket socket_;
    std::string received_;
};

// GoogleTest makes a new fixture for each case, so each begins with an empty server and no rows
// from another case.
class PostgresBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so machines without the server programs report
        // a skipped test rather than a failed one.
        if (PostgresServer::programDirectory().isEmpty())
            GTEST_SKIP() << "PostgreSQL's server programs (initdb, pg_ctl) are not installed; "
                            "scripts/install-deps installs the postgresql package";
        server_ = std::make_unique<PostgresServer>();
        // A fatal failure here keeps the body from running without a server.
        ASSERT_TRUE(server_->running());
    }

    // The common arguments with more at the end, so that a test can give an option again with
    // another value, as the paced streams do with --demo-delay-ms. Needs server_, which SetUp
    // creates.
    QStringList arguments(const QStringList& more = {}) const {
        return QStringList{QStringLiteral("--db"), QString::fromStdString(server_->uri()),
                           QStringLiteral("--demo-delay-ms"), QStringLiteral("0")} +
               more;
    }

    // The backends are local to the test bodies, so they are gone before the fixture stops the
    // server.
    std::unique_ptr<PostgresServer> server_;
};
} // namespace

TEST_F(PostgresBackend, AConversationStartedOnOneInstanceIsContinuedOnAnother) {
    // One instance has the password in its URI, the other in a password file.
    BackendProcess first(arguments());
    // PGPASSFILE is the variable in which libpq, PostgreSQL's client library, looks for the
    // password file.
    BackendProcess second({QStringLiteral("--db"),
                           QString::fromStdString(server_->uriWithoutPassword()),
                           QStringLiteral("--demo-delay-ms"), QStringLiteral("0")},
                          false, {{QStringLiteral("PGPASSFILE"), server_->passwordFile()}});

    const Answer opening = ask(first.port());
    ASSERT_EQ(opening.status, 200u) << opening.error;
    ASSERT_FALSE(opening.id.empty());
    // The second instance has only the id to go by. The count of 2 shows that it read the first
    // turn from the database, and the next question takes the conversation back to the first
    // instance as turn 3.
    const Answer reply = ask(second.port(), opening.id);
    ASSERT_EQ(reply.status, 200u) << reply.error;
    EXPECT_EQ(turnOf(reply), "2");
    const Answer back = ask(first.port(), reply.id);
    EXPECT_EQ(turnOf(back), "3");
    // An id that the database does not know is the client's error, 400; the restart test expects
    // 503 when the database cannot be asked.
    EXPECT_EQ(ask(second.port(), "resp_unknown").status, 400u);
    const std::vector<std::string> stored =
        server_->query("SELECT messages FROM turns WHERE id = $1", {opening.id});
    ASSERT_EQ(stored.size(), 1u);
    // The greeting comes back character for character, so its quotes, backslash and SQL text were
    // stored as data and not run.
    EXPECT_EQ(json::parse(stored[0]).at(0).at("content"), greeting);

    for (BackendProcess* backend : {&first, &second}) {
        const std::string log = backend->stopAndLog();
        // The first instance was given the password in its URI, yet its log may show only the form
        // without it.
        EXPECT_EQ(log.find(PostgresServer::password), std::string::npos) << log;
        EXPECT_NE(log.find(server_->uriWithoutPassword()), std::string::npos) << log;
    }
}

TEST_F(PostgresBackend, APictureMadeByOneInstanceIsServedByAnother) {
    const std::string publicURL = "http://lb.example:8080";
    BackendProcess first(
        arguments({QStringLiteral("--public-url"), QStringLiteral("http://lb.example:8080/")}));
    BackendProcess second(arguments());

    // The option was given with a slash at the end and publicURL has none, so this also checks
    // that the slash is not doubled.
    const std::string path = drawPicture(first.port(), publicURL);
    ASSERT_FALSE(path.empty());
    const HttpReply onFirst = httpRequest(first.port(), http::verb::get, path);
    const HttpReply onSecond = httpRequest(second.port(), http::verb::get, path);
    EXPECT_EQ(onSecond.status, 200u) << onSecond.body;
    EXPECT_EQ(onSecond.contentType, "image/png");
    // These are the first four bytes of the PNG signature. The hex escape ends by itself before
    // the P, which is not a hex digit.
    EXPECT_TRUE(onSecond.body.starts_with("\x89PNG"));
    EXPECT_EQ(onSecond.body, onFirst.body);

    // The same prompt on the other instance: a picture of its own, under an id of its own.
    const std::string again =
        drawPicture(second.port(), "http://127.0.0.1:" + std::to_string(second.port()));
    EXPECT_NE(Store::pictureId(again), Store::pictureId(path));
    // Two rows: the second drawing was stored as a picture of its own and did not replace the
    // first.
    EXPECT_EQ(server_->query("SELECT count(*) FROM pictures"), std::vector<std::string>{"2"});
    // A made-up id and a path that climbs out of /images/ are both answered as not found.
    for (const char* missing : {"/images/0123456789abcdef01234567.png", "/images/../x.png"})
        EXPECT_EQ(httpRequest(second.port(), http::verb::get, missing).status, 404u) << missing;
}

TEST_F(PostgresBackend, InstancesStartedTogetherMigrateTheSchemaOnce) {
    // All four are started before any is waited for, so they can meet the empty database at the
    // same time and compete to migrate it.
    std::vector<std::unique_ptr<BackendProcess>> backends =
        BackendProcess::startTogether(4, arguments());
    for (const std::unique_ptr<BackendProcess>& backend : backends)
        EXPECT_EQ(ask(backend->port()).status, 200u);
    // query returns one string per row, so this checks both the version and that only a single row
    // was written.
    EXPECT_EQ(server_->query("SELECT version FROM corvana_schema_version"),
              std::vector<std::string>{"1"});

    int migrations = 0;
    for (const std::unique_ptr<BackendProcess>& backend : backends) {
        const std::string log = backend->stopAndLog();
        // The comparison counts as 0 or 1, so the sum is the number of instances that report a
        // migration.
        migrations += log.find("migrated to schema version 1") != std::string::npos;
        // Both searches give the same position when the first "database: " line is the migration,
        // and both give npos when the log has no such line. Any other message about the database
        // coming first fails the check.
        EXPECT_EQ(log.find("database: "), log.find("database: migrated")) << log;
        EXPECT_NE(log.find("listening on"), std::string::npos) << log;
    }
    EXPECT_EQ(migrations, 1);

    // An instance that finds the schema in place must start without migrating again.
    BackendProcess later(arguments());
    EXPECT_EQ(later.stopAndLog().find("migrated"), std::string::npos);
}

// The first backend makes three turns in two conversations and two pictures, and some of them are
// dated back by eight days. It stops at the end of its block; the second one, with a retention of
// seven days, then has to forget one turn and one picture.
TEST_F(PostgresBackend, ConversationsAndPicturesOlderThanTheRetentionAreForgotten) {
    std::string oldPicture;
    std::string livingId;
    std::string oldId;
    {
        BackendProcess backend(arguments());
        const std::uint16_t port = backend.port();
        oldId = ask(port).id;
        const std::string livingFirst = ask(port).id;
        livingId = ask(port, livingFirst).id;
        oldPicture = drawPicture(port, "http://127.0.0.1:" + std::to_string(port));
        drawPicture(port, "http://127.0.0.1:" + std::to_string(port));
        // livingFirst is dated back as well, but its conversation has a recent reply, so it must
        // be kept. RETURNING id proves that each update met its row.
        for (const std::string& id : {oldId, livingFirst})
            EXPECT_EQ(server_->query("UPDATE turns SET created = now() - interval '8 days'"
                                     " WHERE id = $1 RETURNING id",
                                     {id}),
                      std::vector<std::string>{id});
        const std::optional<std::string> pictureId = Store::pictureId(oldPicture);
        // Must hold before the optional is dereferenced in the query.
        ASSERT_TRUE(pictureId);
        EXPECT_EQ(server_
                      ->query("UPDATE pictures SET created = now() - interval '8 days'"
                              " WHERE id = $1 RETURNING id",
                              {*pictureId})
                      .size(),
                  1u);
    }

    BackendProcess backend(arguments({QStringLiteral("--retention-days"), QStringLiteral("7")}));
    // Reads the tables directly, as questions put to the backend would add turns and change the
    // count.
    const auto counts = [&] {
        return std::pair{server_->query("SELECT count(*) FROM turns"),
                         server_->query("SELECT count(*) FROM pictures")};
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The pruning may still be going on when the backend already listens, so the test polls for
    // it: 3 - 1 = 2 turns and 2 - 1 = 1 picture. After 20 seconds the loop gives up and the checks
    // below report what is wrong.
    while (counts() != std::pair{std::vector<std::string>{"2"}, std::vector<std::string>{"1"}} &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ask(backend.port(), oldId).status, 400u);
    // Turn 3 follows livingFirst and livingId, so the old first turn still counts in the living
    // conversation.
    EXPECT_EQ(turnOf(ask(backend.port(), livingId)), "3");
    EXPECT_EQ(httpRequest(backend.port(), http::verb::get, oldPicture).status, 404u);
    const std::string log = backend.stopAndLog();
    EXPECT_NE(log.find("forgot 1 turns"), std::string::npos) << log;
    EXPECT_NE(log.find("forgot 1 pictures"), std::string::npos) << log;
}

// The same backend process runs through two stops of the server: a quick restart between requests,
// and a longer stop during which each kind of request is tried.
TEST_F(PostgresBackend, ADatabaseRestartFailsOnlyTheRequestsThatNeedItWhileItIsDown) {
    BackendProcess backend(arguments());
    const std::uint16_t port = backend.port();
    const Answer opening = ask(port);
    ASSERT_FALSE(opening.id.empty()) << opening.error;
    const std::string picture = drawPicture(port, "http://127.0.0.1:" + std::to_string(port));

    // A restart between two requests: the next request finds its connection
    // broken and is answered on a new one.
    ASSERT_TRUE(server_->stop()) << server_->failure();
    ASSERT_TRUE(server_->start()) << server_->failure();
    // The broken connection must not show: the first request after the restart already has to
    // succeed.
    EXPECT_EQ(ask(port, opening.id).status, 200u);
    EXPECT_EQ(httpRequest(port, http::verb::get, picture).status, 200u);

    ASSERT_TRUE(server_->stop()) << server_->failure();
    // Readiness depends on the database while /healthz below does not, so an outage marks the
    // instance as not ready without calling it dead.
    const HttpReply ready = httpRequest(port, http::verb::get, "/readyz");
    EXPECT_EQ(ready.status, 503u);
    EXPECT_EQ(errorMessage(ready.body), "the database does not answer");
    EXPECT_EQ(httpRequest(port, http::verb::get, "/healthz").status, 200u);
    EXPECT_EQ(httpRequest(port, http::verb::get, "/remote_config.json").status, 200u);
    EXPECT_NE(currentToken(port), -1);
    // A new demo conversation is answered, without an id to continue it by.
    const Answer fresh = ask(port);
    EXPECT_EQ(fresh.status, 200u);
    EXPECT_NE(fresh.text.find("No model is configured"), std::string::npos);
    EXPECT_EQ(fresh.id, "");
    // Continuing needs the earlier turns, so it cannot be answered. The 503 tells the client that
    // the id may still be good, unlike the 400 for an unknown one.
    const Answer continued = ask(port, opening.id);
    EXPECT_EQ(continued.status, 503u);
    EXPECT_EQ(continued.error, "the conversation store does not answer");
    // The refusal comes as a plain status with a JSON error, so the earlier turns have to be
    // looked up before an event stream is begun.
    const HttpReply stream = postJson(port, "/api52_stream.php", chatBody(port, opening.id));
    EXPECT_EQ(stream.status, 503u);
    EXPECT_FALSE(errorMessage(stream.body).empty()) << stream.body;
    // Not 404: the picture still exists and is served again after the restart.
    EXPECT_EQ(httpRequest(port, http::verb::get, picture).status, 503u);
    const HttpReply drawn =
        postJson(port, "/api_generate_image.php", imageGenerationBody(port, "a fox"));
    // Unlike a new chat answer, a drawing is no use unstored, because its URL is served from the
    // store.
    EXPECT_EQ(drawn.status, 503u);
    EXPECT_EQ(errorMessage(drawn.body), "the picture store does not answer");

    ASSERT_TRUE(server_->start()) << server_->failure();
    EXPECT_EQ(httpRequest(port, http::verb::get, "/readyz").status, 200u);
    const Answer resumed = ask(port, opening.id);
    EXPECT_EQ(resumed.status, 200u) << resumed.error;
    // Still turn 2, although the same opening was already continued after the quick restart: the
    // count follows the chain of previous ids, not the number of questions asked.
    EXPECT_EQ(turnOf(resumed), "2");
    EXPECT_EQ(httpRequest(port, http::verb::get, picture).status, 200u);
}

TEST_F(PostgresBackend, StreamsOfOneInstanceFinishWhenAnotherIsKilled) {
    // The five-millisecond pace is there to keep the answers running long enough for the kill to
    // fall in the middle of them.
    const QStringList paced = arguments({QStringLiteral("--demo-delay-ms"), QStringLiteral("5")});
    BackendProcess doomed(paced);
    BackendProcess survivor(paced);
    // Stored in full before the kill, so that the survivor can continue it at the end.
    const Answer stored = ask(doomed.port());
    ASSERT_FALSE(stored.id.empty()) << stored.error;

    std::vector<std::unique_ptr<OpenStream>> lost;
    std::vector<std::unique_ptr<OpenStream>> kept;
    for (int i = 0; i < 3; ++i) {
        // Held by pointer because a stream owns its io_context, which can be neither copied nor
        // moved. Each constructor returns after the first event, so all six answers have begun
        // before the kill.
        lost.push_back(std::make_unique<OpenStream>(doomed.port()));
        kept.push_back(std::make_unique<OpenStream>(survivor.port()));
    }
    doomed.kill();

    for (const std::unique_ptr<OpenStream>& stream : kept) {
        const std::optional<StreamedAnswer> answer = stream->finish();
        // Must hold before the answer is dereferenced; an empty one means that the transfer broke
        // off.
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->endsWithDone);
        // A single response id shows that the survivor also stored the turn, so the other instance
        // left no lock behind that blocks it.
        EXPECT_EQ(answer->responseIds.size(), 1u);
        EXPECT_NE(answer->text.find("No model is configured"), std::string::npos);
    }
    for (const std::unique_ptr<OpenStream>& stream : lost)
        EXPECT_FALSE(stream->finish()) << "a stream of the killed instance completed";
    // What the killed instance stored lives on.
    EXPECT_EQ(turnOf(ask(survivor.port(), stored.id)), "2");
    // The survivor must still reach the database after its neighbour's connections were cut off.
    EXPECT_EQ(httpRequest(survivor.port(), http::verb::get, "/readyz").status, 200u);
}
