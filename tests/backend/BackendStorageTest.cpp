// The backend's own state seen from outside: a database locked by another
// process holds up neither other clients nor the answer, old conversations
// are forgotten at start, picture URLs ignore the client's Host header (and
// follow --public-url), the health and readiness endpoints, an address
// reachable from other machines needs an access token, and unusable store
// settings stop the start without a password in any line.

#include "BackendHarness.h"

#include "backend/ConversationStore.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace http = boost::beast::http;
namespace json = boost::json;
using tcp = boost::asio::ip::tcp;
using namespace std::chrono_literals;

namespace {
// The caller passes the token in, so building the body makes no request of its own. Without a
// previousId the previous_response_id key is left out altogether, and the turn opens a new
// conversation.
json::value chatBody(std::int64_t token, const std::optional<std::string>& previousId = {}) {
    json::object body = {{"model", "gpt-5.2"},
                         {"token", token},
                         {"apitoken", accessToken},
                         {"input", json::array{{{"role", "user"}, {"content", "Hi"}}}}};
    if (previousId)
        body["previous_response_id"] = *previousId;
    return body;
}

// Another client of the backend's file. It waits for a lock the backend holds
// (its prune at start, say) rather than failing at once.
struct Database {
    // The timeout is in milliseconds: a statement that meets a lock is retried for up to ten
    // seconds before it returns SQLITE_BUSY.
    explicit Database(const std::string& path) {
        sqlite3_open(path.c_str(), &handle);
        sqlite3_busy_timeout(handle, 10000);
    }
    // Closing a connection also rolls back its open transaction, so a test that leaves early
    // through an ASSERT still releases the lock.
    ~Database() { sqlite3_close(handle); }
    // Returns SQLite's result code and drops the message text. SQLITE_OK says that the statement
    // ran, not that it changed a row.
    int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    sqlite3* handle = nullptr;
};
} // namespace

// One thread plays both clients: it locks the file, reads a stream until only the storing of the
// turn is left, asks for a token on a second connection, and then reads the stream to its end. The
// lock is held until the whole answer is in, so the save cannot succeed in between.
TEST(BackendStorage, ALockedDatabaseDelaysNoOtherClientAndLosesNoAnswer) {
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("locked.sqlite")).toStdString();
    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("0"),
                            QStringLiteral("--db"), QString::fromStdString(path)});
    const std::uint16_t port = backend.port();
    Database other(path);
    // EXCLUSIVE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement. From here on the backend cannot write a turn.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);

    // A streamed answer, read up to its last piece of text: the backend is now
    // waiting to store it.
    boost::asio::io_context context;
    tcp::socket chat(context);
    chat.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    const std::string body = json::serialize(chatBody(currentToken(port)));
    // Connection: close makes the backend end the connection after the answer, which is what ends
    // the read to the end further down. The joined string is a temporary; it lasts until the
    // blocking write has returned.
    boost::asio::write(chat, boost::asio::buffer("POST /api52_stream.php HTTP/1.1\r\nHost: x\r\n"
                                                 "Connection: close\r\nContent-Length: " +
                                                 std::to_string(body.size()) + "\r\n\r\n" + body));
    // The raw string holds the characters as they stand in the JSON of the event: an escaped
    // backslash, a bracket, an escaped newline and the closing quote. It therefore matches a piece
    // of text that ends in \] and a line break.
    const std::string lastPiece = R"(\\]\n")";
    std::string received;
    while (received.find(lastPiece) == std::string::npos) {
        std::array<char, 4096> piece{};
        // This overload throws when the connection ends or fails, so a stream that never brings
        // the last piece fails the test instead of looping on empty reads.
        const std::size_t size = chat.read_some(boost::asio::buffer(piece));
        received.append(piece.data(), size);
    }

    // Other clients are answered while the store waits for the lock.
    const HttpReply token = httpRequest(port, http::verb::get, "/tokens.php");
    EXPECT_EQ(token.status, 200u);
    // In non-blocking mode a read with nothing to fetch returns would_block at once. If the stream
    // had gone on or ended before the token reply, the read would give bytes or end of file
    // instead, so would_block shows that the answer was still held up.
    chat.non_blocking(true);
    std::array<char, 64> more{};
    boost::system::error_code error;
    chat.read_some(boost::asio::buffer(more), error);
    EXPECT_EQ(error, boost::asio::error::would_block) << "the answer ended before the token reply";
    // Blocking mode has to come back before the next read, which would otherwise stop at
    // would_block with the answer unfinished.
    chat.non_blocking(false);

    // The store gives up; the answer still arrives whole, without a response id.
    boost::asio::read(chat, boost::asio::dynamic_buffer(received), error);
    other.exec("ROLLBACK");
    const HttpReply reply = parseReply(received);
    ASSERT_TRUE(reply.complete) << received.substr(0, 200);
    const StreamedAnswer answer = readStream(reply.body);
    EXPECT_NE(answer.text.find("No model is configured"), std::string::npos);
    EXPECT_TRUE(answer.endsWithDone);
    // A turn that was not saved cannot be continued, so the stream must not offer an id for it.
    EXPECT_TRUE(answer.responseIds.empty());
    const std::string log = backend.stopAndLog();
    EXPECT_NE(log.find("cannot save a turn"), std::string::npos) << log;
}

// Two turns are written through the store itself and one is dated back; then a backend with a
// retention of seven days starts on the file. The inner block closes both connections before that
// start.
TEST(BackendStorage, ConversationsOlderThanTheRetentionAreForgottenAtStart) {
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("old.sqlite")).toStdString();
    std::string oldId;
    std::string recentId;
    {
        std::string error;
        std::unique_ptr<ConversationStore> store = ConversationStore::open(path, &error);
        ASSERT_TRUE(store) << error;
        // Without a previous id, append begins a new conversation, so the two turns do not depend
        // on each other. value() throws if the store gave no id.
        oldId =
            store->append(std::nullopt, json::array{{{"role", "user"}, {"content", "a"}}}).value();
        recentId =
            store->append(std::nullopt, json::array{{{"role", "user"}, {"content", "b"}}}).value();
        Database database(path);
        // 8 * 86400 is 691200 seconds, one day more than the seven days (604800 seconds) given to
        // the backend below. An UPDATE that matches no row also returns SQLITE_OK; the "forgot 1
        // turns" line at the end shows that this one found its row.
        const std::string eightDaysAgo =
            "UPDATE turns SET created = strftime('%s', 'now') - 8 * 86400 WHERE id = '" + oldId +
            "'";
        ASSERT_EQ(database.exec(eightDaysAgo.c_str()), SQLITE_OK);
    }

    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("0"),
                            QStringLiteral("--db"), QString::fromStdString(path),
                            QStringLiteral("--retention-days"), QStringLiteral("7")});
    const std::uint16_t port = backend.port();
    // A forgotten id is refused as the client's error. The 200 for the recent id on the next line
    // shows that the start did not simply empty the table.
    EXPECT_EQ(postJson(port, "/api52.php", chatBody(currentToken(port), oldId)).status, 400u);
    EXPECT_EQ(postJson(port, "/api52.php", chatBody(currentToken(port), recentId)).status, 200u);
    const std::string log = backend.stopAndLog();
    EXPECT_NE(log.find("forgot 1 turns"), std::string::npos) << log;
}

// The request carries a foreign Host header, and the URL must still name the loopback address and
// the port the backend listens on.
TEST(BackendStorage, PictureURLsNameTheServersAddressNotTheHostHeader) {
    BackendProcess backend({});
    const std::uint16_t port = backend.port();
    const HttpReply generated = httpRequest(port, http::verb::post, "/api_generate_image.php",
                                            json::serialize(imageGenerationBody(port, "a fox")),
                                            {{"Host", "attacker.example:8080"}});
    // An ASSERT, because an error body has no data array and the lookups on the next line would
    // throw.
    ASSERT_EQ(generated.status, 200u) << generated.body;
    const std::string url(json::parse(generated.body).at("data").at(0).at("url").as_string());
    EXPECT_TRUE(url.starts_with("http://127.0.0.1:" + std::to_string(port) + "/images/")) << url;
}

TEST(BackendStorage, PictureURLsStartWithThePublicURL) {
    // The option ends in a slash, yet the URL is expected with a single slash before images.
    BackendProcess backend({QStringLiteral("--public-url"), QStringLiteral("https://lb.example/")});
    const std::uint16_t port = backend.port();
    const HttpReply generated =
        postJson(port, "/api_generate_image.php", imageGenerationBody(port, "a fox"));
    ASSERT_EQ(generated.status, 200u) << generated.body;
    const std::string url(json::parse(generated.body).at("data").at(0).at("url").as_string());
    ASSERT_TRUE(url.starts_with("https://lb.example/images/")) << url;
    const HttpReply picture = httpRequest(port, http::verb::get, url.substr(18));
    EXPECT_EQ(picture.status, 200u);
    EXPECT_EQ(picture.contentType, "image/png");
}

// Neither request carries a token or an access token. A POST must be turned away with 405, so the
// paths exist for reading only.
TEST(BackendStorage, HealthAndReadinessAnswerWithoutTokens) {
    BackendProcess backend({});
    for (const char* path : {"/healthz", "/readyz"}) {
        const HttpReply reply = httpRequest(backend.port(), http::verb::get, path);
        EXPECT_EQ(reply.status, 200u) << path;
        EXPECT_EQ(reply.contentType, "application/json") << path;
        EXPECT_EQ(httpRequest(backend.port(), http::verb::post, path).status, 405u) << path;
    }
}

TEST(BackendStorage, UnusableStoreSettingsStopTheStartWithoutShowingThePassword) {
    QTemporaryDir directory;
    const std::string password = "Pa55-w0rd-never-logged";
    // A closed port: nothing listens on port 1 of the loopback address.
    const std::vector<std::pair<QString, std::string>> cases = {
        {QStringLiteral("--db-connections=0"), "--db-connections has an unusable value"},
        {QStringLiteral("--public-url=ftp://lb.example"), "--public-url has an unusable value"},
        {QStringLiteral("--public-url=http://"), "--public-url has an unusable value"},
        {QStringLiteral("--db=postgresql://corvana:") + QString::fromStdString(password) +
             QStringLiteral("@127.0.0.1:1/corvana"),
         "cannot use the database postgresql://corvana@127.0.0.1:1/corvana"},
        {QStringLiteral("--db=postgres://corvana:") + QString::fromStdString(password) +
             QStringLiteral("@127.0.0.1:1/corvana?sslmode=disable&connect_timeout=2"),
         "cannot use the database postgresql://corvana@127.0.0.1:1/corvana"},
        {QStringLiteral("--db=postgresql://corvana:") + QString::fromStdString(password) +
             QStringLiteral("@127.0.0.1:1/corvana?no_such_parameter=1"),
         "not a PostgreSQL connection URI"},
    };
    // Each case runs the binary directly, since BackendProcess is made for backends that come to
    // listen.
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting.toStdString());
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        QProcess process;
        // With both channels merged, one search covers standard output and standard error, and a
        // password in either is found.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The database cases give --db a second time, after the SQLite file; the expected lines
        // name the later value.
        process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-backend"),
                      {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                       QStringLiteral("--db"), directory.filePath(QStringLiteral("c.sqlite")),
                       setting.left(equals), setting.mid(equals + 1)});
        // A backend that accepted the setting would go on running, so the wait would time out
        // after 20 seconds and fail the case.
        ASSERT_TRUE(process.waitForFinished(20000));
        const std::string output = process.readAll().toStdString();
        EXPECT_NE(process.exitCode(), 0);
        // The expected words may stand anywhere in the output, with more text after them. Both
        // database URIs that cannot be reached are expected back with the user name but no
        // password, and the postgres scheme is written as postgresql.
        EXPECT_NE(output.find(expected), std::string::npos) << output;
        EXPECT_EQ(output.find(password), std::string::npos) << output;
        EXPECT_EQ(output.find("listening"), std::string::npos) << output;
    }
}

// Runs the binary with several pairs of address and token. An address beyond loopback is refused
// only while the token is empty.
TEST(BackendStorage, RefusesANonLoopbackAddressWithoutAnAccessToken) {
    QTemporaryDir directory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANA_API_TOKEN_DEFAULT"), QString());
    // Both XDG directories point to an empty temporary one, so that settings in the home directory
    // of whoever runs the tests cannot supply an access token.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), directory.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), directory.path());
    const QString database = directory.filePath(QStringLiteral("c.sqlite"));
    // Starts one backend and returns whether it refused to run, with what it wrote to standard
    // error. A backend that does start uses up the full three seconds.
    const auto run = [&](const QString& address, const QString& token) {
        QProcessEnvironment withToken = environment;
        withToken.insert(QStringLiteral("CORVANA_API_TOKEN_DEFAULT"), token);
        QProcess process;
        process.setProcessEnvironment(withToken);
        process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-backend"),
                      {QStringLiteral("--listen"), address, QStringLiteral("--db"), database});
        process.waitForFinished(3000); // one that starts keeps running
        const std::string errors = process.readAllStandardError().toStdString();
        // Still running after the wait counts as accepted. This has to be read before the kill
        // below, which would stop an accepted backend too.
        const bool refused = process.state() == QProcess::NotRunning && process.exitCode() != 0;
        process.kill();
        // Waits for the killed process to be gone, so the next run does not share the database
        // file with it.
        process.waitForFinished();
        return std::pair{refused, errors};
    };
    for (const char* address : {"0.0.0.0:0", "[::]:0", "192.0.2.1:0"}) {
        SCOPED_TRACE(address);
        const auto [refused, errors] = run(QString::fromLatin1(address), QString());
        EXPECT_TRUE(refused);
        EXPECT_NE(errors.find("access token"), std::string::npos) << errors;
        // One newline means that the refusal is a single line, with nothing else logged around it.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    // The two counterparts: loopback needs no token, and with a token the wildcard address is
    // accepted.
    EXPECT_FALSE(run(QStringLiteral("127.0.0.1:0"), QString()).first);
    EXPECT_FALSE(run(QStringLiteral("0.0.0.0:0"), QString::fromLatin1(accessToken)).first);
}
