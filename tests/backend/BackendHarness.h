#pragma once

// What the backend tests drive the backend with: the running binary
// (BackendProcess), a PostgreSQL server of their own (PostgresServer.h), a
// small blocking HTTP client, the client side of the
// request-token handshake, a reader for event streams, and FakeUpstream, an
// OpenAI-compatible server on loopback that records what it is sent and
// answers as each test scripts it.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr const char* accessToken = "Acc3ssT0kenAbCdE";
inline constexpr const char* upstreamKey = "sk-test-9f8e7d6c5b4a";

class BackendProcess {
public:
    using Environment = std::vector<std::pair<QString, QString>>;

    // Starts corvana-backend on 127.0.0.1 and a free port, with a fresh
    // conversation file (the arguments may name another --db), known access
    // token and token constants, and the given environment variables.
    explicit BackendProcess(const QStringList& arguments, bool withUpstreamKey = false,
                            const Environment& environment = {});
    // Starts count backends at once and then waits for each to listen.
    static std::vector<std::unique_ptr<BackendProcess>> startTogether(int count,
                                                                      const QStringList& arguments);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    std::uint16_t port() const { return port_; }
    // Stops the backend and returns everything it logged.
    std::string stopAndLog();
    // Ends the backend at once (SIGKILL), as a crash or a lost machine would.
    void kill();

private:
    struct Unwaited {};
    BackendProcess(Unwaited, const QStringList& arguments, bool withUpstreamKey,
                   const Environment& environment);
    void waitUntilListening();

    QTemporaryDir directory_;
    QProcess process_;
    std::string output_;
    std::uint16_t port_ = 0;
};

struct HttpReply {
    unsigned status = 0;
    std::string contentType;
    std::string body;
    bool complete = false; // false when the transfer broke off
};

HttpReply httpRequest(std::uint16_t port, boost::beast::http::verb method,
                      const std::string& target, const std::string& body = {},
                      const std::vector<std::pair<std::string, std::string>>& headers = {});
// Sends bytes as they stand and reads one response (as far as it comes).
HttpReply rawRequest(std::uint16_t port, const std::string& bytes);
HttpReply postJson(std::uint16_t port, const std::string& target, const boost::json::value& body);
// The response in bytes already received from a socket (a chunked body decoded);
// complete is false when they end before it does.
HttpReply parseReply(const std::string& bytes);

// The client side of the handshake: the token for an instant, and the token
// derived from the token endpoint's answer (nullopt when it is unusable).
std::int64_t tokenAt(std::chrono::system_clock::time_point instant);
std::optional<std::int64_t> tokenFromLines(const std::string& answer);
std::int64_t currentToken(std::uint16_t port);
// The image-generation body the app sends, with a valid token for the backend on port.
boost::json::value imageGenerationBody(std::uint16_t port, std::string_view prompt);

// The "data: " payloads of an event stream, in order (fails the test on an
// event that is not a single data line).
std::vector<std::string> streamEvents(const std::string& body);
struct StreamedAnswer {
    std::string text;
    std::vector<std::string> pictures;
    std::vector<std::string> responseIds;
    bool endsWithDone = false;
};
StreamedAnswer readStream(const std::string& body);

// The error reason of an {"error": {"message": ...}} body, or empty.
std::string errorMessage(const std::string& body);

class FakeUpstream {
public:
    struct Request {
        std::string target;
        std::string authorization;
        boost::json::value body;
    };
    // How the fake answers one request.
    struct Reply {
        unsigned status = 200;
        std::string contentType = "text/event-stream";
        std::vector<std::string> pieces; // sent as separate chunks
        bool stallBeforeAnswer = false;  // read the request and never answer
        bool breakOff = false;           // close after the pieces, without ending the body
        bool stallAfterPieces = false;   // keep the connection open without sending more
    };
    using Script = std::function<Reply(const Request&)>;

    explicit FakeUpstream(Script script);
    ~FakeUpstream();
    FakeUpstream(const FakeUpstream&) = delete;
    FakeUpstream& operator=(const FakeUpstream&) = delete;

    std::string baseURL() const; // http://127.0.0.1:PORT/v1
    std::vector<Request> requests();

    static Reply events(const std::vector<boost::json::value>& payloads, bool done);
    static Reply json(unsigned status, const boost::json::value& body);

private:
    void serve();
    void answer(boost::asio::ip::tcp::socket& socket);

    Script script_;
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<Request> requests_;
    std::thread thread_;
};
