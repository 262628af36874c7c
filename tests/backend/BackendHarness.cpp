#include "BackendHarness.h"

#include "shared/RequestTokenFormula.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <charconv>

namespace http = boost::beast::http;
namespace json = boost::json;
using tcp = boost::asio::ip::tcp;

namespace {
// The request-token constants the backend runs with.
constexpr RequestTokenFormula formula{60, 7, 3};
} // namespace

BackendProcess::BackendProcess(const QStringList& arguments, bool withUpstreamKey,
                               const Environment& environment)
    : BackendProcess(Unwaited{}, arguments, withUpstreamKey, environment) {
    waitUntilListening();
}

std::vector<std::unique_ptr<BackendProcess>>
BackendProcess::startTogether(int count, const QStringList& arguments) {
    std::vector<std::unique_ptr<BackendProcess>> backends;
    for (int i = 0; i < count; ++i)
        backends.emplace_back(new BackendProcess(Unwaited{}, arguments, false, {}));
    for (const std::unique_ptr<BackendProcess>& backend : backends)
        backend->waitUntilListening();
    return backends;
}

BackendProcess::BackendProcess(Unwaited, const QStringList& arguments, bool withUpstreamKey,
                               const Environment& extraEnvironment) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANA_API_TOKEN_DEFAULT"),
                       QString::fromLatin1(accessToken));
    environment.insert(QStringLiteral("CORVANA_TOKEN_TIME_MULTIPLIER"),
                       QString::number(formula.tokenTimeMultiplier));
    environment.insert(QStringLiteral("CORVANA_TOKEN_TIME_DIVISOR"),
                       QString::number(formula.tokenTimeDivisor));
    environment.insert(QStringLiteral("CORVANA_TOKEN_FACTOR"),
                       QString::number(formula.tokenFactor));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), directory_.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), directory_.path());
    environment.remove(QStringLiteral("OPENAI_API_KEY"));
    if (withUpstreamKey)
        environment.insert(QStringLiteral("OPENAI_API_KEY"), QString::fromLatin1(upstreamKey));
    for (const auto& [name, value] : extraEnvironment)
        environment.insert(name, value);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-backend"),
                   QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                               QStringLiteral("--db"),
                               directory_.filePath(QStringLiteral("conversations.sqlite"))} +
                       arguments);
}

void BackendProcess::waitUntilListening() {
    static const QRegularExpression listening(
        QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    while (port_ == 0 && process_.waitForReadyRead(20000)) {
        output_ += process_.readAll().toStdString();
        const auto match = listening.match(QString::fromStdString(output_));
        if (match.hasMatch())
            port_ = static_cast<std::uint16_t>(match.captured(1).toUInt());
    }
    if (port_ == 0)
        ADD_FAILURE() << "the backend did not start: " << output_;
}

BackendProcess::~BackendProcess() {
    stopAndLog();
}

void BackendProcess::kill() {
    process_.kill();
    process_.waitForFinished(20000);
}

// Can be called more than once: after the first call the program no longer runs, and later calls,
// such as the destructor's, just return the collected output.
std::string BackendProcess::stopAndLog() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        process_.waitForFinished(20000);
        output_ += process_.readAll().toStdString();
    }
    return output_;
}

namespace {
// Reads one response up to its end or the first error. An answer that breaks off is not lost:
// complete is false, and the body holds what had arrived.
HttpReply readReply(tcp::socket& socket) {
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Beast limits the size of a body by default; without this, a large answer would end in an
    // error.
    parser.body_limit(boost::none);
    boost::system::error_code error;
    http::read(socket, buffer, parser, error);
    HttpReply reply;
    reply.complete = !error;
    // If the connection ended before the header did, status and content type keep the defaults of
    // HttpReply.
    if (parser.is_header_done()) {
        reply.status = parser.get().result_int();
        reply.contentType = std::string(parser.get()[http::field::content_type]);
    }
    reply.body = parser.get().body();
    return reply;
}
} // namespace

HttpReply parseReply(const std::string& bytes) {
    http::response_parser<http::string_body> parser;
    parser.eager(true);
    parser.body_limit(boost::none);
    boost::system::error_code error;
    boost::asio::const_buffer rest = boost::asio::buffer(bytes);
    while (!parser.is_done() && !error && rest.size() > 0)
        rest += parser.put(rest, error);
    HttpReply reply;
    reply.complete = parser.is_done();
    if (parser.is_header_done()) {
        reply.status = parser.get().result_int();
        reply.contentType = std::string(parser.get()[http::field::content_type]);
    }
    reply.body = parser.get().body();
    return reply;
}

// Sends the bytes exactly as given, which allows requests that Beast would not build, such as
// malformed ones. A failed connection gives a default reply.
HttpReply rawRequest(std::uint16_t port, const std::string& bytes) {
    boost::asio::io_context context;
    tcp::socket socket(context);
    boost::system::error_code error;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (error)
        return {};
    // The server may answer and close before it has read everything.
    boost::asio::write(socket, boost::asio::buffer(bytes), error);
    return readReply(socket);
}

HttpReply httpRequest(std::uint16_t port, http::verb method, const std::string& target,
                      const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& headers) {
    boost::asio::io_context context;
    tcp::socket socket(context);
    boost::system::error_code error;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (error)
        return {};
    // 11 is Beast's way of writing HTTP/1.1.
    http::request<http::string_body> request{method, target, 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (!body.empty())
        request.set(http::field::content_type, "application/json");
    request.body() = body;
    // Sets the Content-Length from the body, so it has to follow the line that fills the body. The
    // caller's headers come later still and replace any of the same name set here.
    request.prepare_payload();
    for (const auto& [name, value] : headers)
        request.set(name, value);
    http::write(socket, request, error);
    return readReply(socket);
}

HttpReply postJson(std::uint16_t port, const std::string& target, const json::value& body) {
    return httpRequest(port, http::verb::post, target, json::serialize(body));
}

std::int64_t tokenAt(std::chrono::system_clock::time_point instant) {
    // Rounds down to whole seconds, also for an instant just before the next one: 12.9 becomes 12.
    // If the formula has no token for the instant, value() throws and the test fails.
    return formula.tokenAt(std::chrono::floor<std::chrono::seconds>(instant)).value();
}

// Takes the first three lines as whole numbers and computes the token from the first two; the
// third only has to be a number. Further lines are ignored. Gives nothing if a line is missing or
// is not a number.
std::optional<std::int64_t> tokenFromLines(const std::string& answer) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (numbers.size() < 3 && start <= answer.size()) {
        // The last line may lack its line feed: in "1\n2\n3" the third search finds nothing and
        // the end of the text is used. For "1\n2\n" the third line is empty, which from_chars
        // refuses.
        const std::size_t end = std::min(answer.find('\n', start), answer.size());
        std::int64_t value = 0;
        const auto [last, status] =
            std::from_chars(answer.data() + start, answer.data() + end, value);
        // The number must fill the whole line, so "12a" or a carriage return before the line feed
        // is refused.
        if (status != std::errc() || last != answer.data() + end)
            return std::nullopt;
        numbers.push_back(value);
        start = end + 1;
    }
    if (numbers.size() < 3)
        return std::nullopt;
    return formula.token(numbers[0], numbers[1]);
}

// Asks the backend itself and does not use the local clock. An unusable answer gives -1.
std::int64_t currentToken(std::uint16_t port) {
    return tokenFromLines(httpRequest(port, http::verb::get, "/tokens.php").body).value_or(-1);
}

// Splits a stream of server-sent events at the blank lines and returns what follows "data: " in
// each. An event of another form is recorded as a failure, but the rest is still read.
std::vector<std::string> streamEvents(const std::string& body) {
    std::vector<std::string> payloads;
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find("\n\n", start);
        // Without a closing blank line, end is npos and the length becomes very large; substr then
        // stops at the end of the body.
        const std::string event = body.substr(start, end - start);
        EXPECT_TRUE(event.starts_with("data: ") && event.find('\n') == std::string::npos)
            << "not a single data line: " << event;
        // 6 is the length of "data: ". The minimum keeps substr from throwing on a shorter event,
        // which has already been reported above.
        payloads.push_back(event.substr(std::min<std::size_t>(6, event.size())));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return payloads;
}

StreamedAnswer readStream(const std::string& body) {
    StreamedAnswer answer;
    for (const std::string& payload : streamEvents(body)) {
        // Set anew for each payload, so in the end it tells whether the marker came last. If
        // another event followed the marker, it would be false again.
        answer.endsWithDone = payload == "[DONE]";
        if (answer.endsWithDone)
            continue;
        // Throws if the payload is not JSON or not an object, so a damaged event fails the test at
        // once.
        const json::object event = json::parse(payload).as_object();
        if (const json::value* id = event.if_contains("response_id")) {
            answer.responseIds.emplace_back(id->as_string());
            continue;
        }
        if (!event.contains("choices"))
            continue;
        const json::object& delta = event.at("choices").at(0).at("delta").as_object();
        if (const json::value* text = delta.if_contains("content"))
            answer.text += text->as_string();
        // Checked apart from the text, since one delta may carry both. Pictures are kept one by
        // one, while the pieces of text are joined.
        if (const json::value* picture = delta.if_contains("generated_image"))
            answer.pictures.emplace_back(picture->as_string());
    }
    return answer;
}

// Takes the message out of an error body. The result is empty if the body is not a JSON object,
// has no error or has no message that is a string.
std::string errorMessage(const std::string& body) {
    boost::system::error_code error;
    const json::value value = json::parse(body, error);
    const json::value* message = error || !value.is_object() || !value.as_object().contains("error")
                                     ? nullptr
                                     : value.at("error").as_object().if_contains("message");
    return message && message->is_string() ? std::string(message->get_string()) : std::string();
}

// The thread starts during construction and uses the acceptor at once, so thread_ must be declared
// after the members that serve() uses.
FakeUpstream::FakeUpstream(Script script)
    : script_(std::move(script))
    , acceptor_(context_, {boost::asio::ip::make_address("127.0.0.1"), 0})
    , thread_([this] { serve(); }) {}

FakeUpstream::~FakeUpstream() {
    {
        const std::lock_guard lock(mutex_);
        // Set before the thread is woken, because serve() looks at it right after accepting the
        // connection made below.
        stopping_ = true;
    }
    stopped_.notify_all();
    boost::system::error_code ignored;
    tcp::socket wake(context_);
    // The thread may be blocked in accept(), which the condition variable cannot end. This
    // connection makes accept() return; it is never answered.
    wake.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
}

std::string FakeUpstream::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/v1";
}

// Returns a copy, since the server's thread may add a request at any moment.
std::vector<FakeUpstream::Request> FakeUpstream::requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
}

// Serves one connection after the other. A reply that stalls therefore holds up later requests
// until the server is destroyed.
void FakeUpstream::serve() {
    for (;;) {
        tcp::socket socket(context_);
        boost::system::error_code error;
        acceptor_.accept(socket, error);
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        if (!error)
            answer(socket);
    }
}

void FakeUpstream::answer(tcp::socket& socket) {
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    boost::system::error_code error;
    http::read(socket, buffer, request, error);
    if (error)
        return;
    Request recorded{std::string(request.target()),
                     std::string(request[http::field::authorization]), nullptr};
    // A body that is not JSON, such as the empty one of a GET, is recorded as null.
    recorded.body = json::parse(request.body(), error);
    // Called on the server's thread and without the lock, so a script may call requests() itself;
    // the current request is not in that list yet.
    const Reply reply = script_(recorded);
    {
        const std::lock_guard lock(mutex_);
        // Recorded before the first byte of the reply is sent, so a test that has received the
        // reply also finds the request.
        requests_.push_back(std::move(recorded));
    }

    const auto waitForStop = [this] {
        std::unique_lock lock(mutex_);
        // The condition is checked before waiting, so a stop that came earlier is not missed.
        stopped_.wait(lock, [this] { return stopping_; });
    };
    // The client gets no byte and sees an open connection until the server is destroyed.
    if (reply.stallBeforeAnswer)
        return waitForStop();
    http::response<http::empty_body> header{static_cast<http::status>(reply.status), 11};
    header.set(http::field::content_type, reply.contentType);
    header.chunked(true);
    http::response_serializer<http::empty_body> serializer{header};
    // Only the header goes out here. The pieces follow as one chunk each, written separately.
    http::write_header(socket, serializer, error);
    for (const std::string& piece : reply.pieces)
        boost::asio::write(socket, http::make_chunk(boost::asio::buffer(piece)), error);
    if (reply.stallAfterPieces)
        waitForStop();
    // The last chunk marks a complete body. Leaving it out makes the client see an answer that was
    // cut off, even though the connection closes normally.
    if (!reply.breakOff && !reply.stallAfterPieces)
        boost::asio::write(socket, http::make_chunk_last(), error);
    socket.shutdown(tcp::socket::shutdown_both, error);
}

// Makes each payload an event and a piece of its own, so it travels in its own chunk. Without
// done, the stream ends properly but lacks the closing marker.
FakeUpstream::Reply FakeUpstream::events(const std::vector<json::value>& payloads, bool done) {
    Reply reply;
    for (const json::value& payload : payloads)
        reply.pieces.push_back("data: " + json::serialize(payload) + "\n\n");
    if (done)
        reply.pieces.emplace_back("data: [DONE]\n\n");
    return reply;
}

// An ordinary answer in one piece, for example an error with its status. It is still sent chunked,
// like the streams.
FakeUpstream::Reply FakeUpstream::json(unsigned status, const json::value& body) {
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.pieces.push_back(json::serialize(body));
    return reply;
}

// Each call fetches a fresh token from the backend, so the program must be running and gets one
// extra request.
boost::json::value imageGenerationBody(std::uint16_t port, std::string_view prompt) {
    return {{"prompt", prompt}, {"model", "dall-e-3"}, {"token", currentToken(port)},
            {"n", 1},           {"size", "1024x1024"}, {"quality", "standard"}};
}
