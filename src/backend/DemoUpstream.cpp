/*
 * Answers without a model while taking the same path as a real upstream. chat() fetches the
 * earlier messages, builds the answer from counts alone, sends it piece by piece to the sink and
 * stores the turn last. The image methods draw a picture into the store or measure one that was
 * sent. Expected failures are returned as an UpstreamOutcome.
 */
#include "backend/DemoUpstream.h"

#include "backend/DemoAnswer.h"
#include "backend/DemoPictures.h"
#include "backend/MessageFormat.h"

#include <QByteArray>

#include <iterator>
#include <sstream>

namespace {
constexpr int pictureSide = 512;

// Needs a "role" in every message, since at() throws when the key is missing.
std::size_t countUserMessages(const json::array& messages) {
    std::size_t count = 0;
    for (const json::value& message : messages)
        count += message.at("role") == "user" ? 1 : 0;
    return count;
}

// Words are runs of characters between white space, so "two  words" counts as 2 and an empty text
// as 0.
std::size_t countWords(const std::string& text) {
    std::istringstream words(text);
    return static_cast<std::size_t>(std::distance(std::istream_iterator<std::string>(words), {}));
}

std::optional<std::string> decodeBase64(std::string_view text) {
    // fromRawData wraps the caller's bytes without copying them, which is enough as they are used
    // only during this call. The abort option makes a stray character an error; by default Qt
    // would skip it.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded.toStdString();
}
} // namespace

DemoUpstream::DemoUpstream(Store& store, std::chrono::milliseconds delay)
    : memory_(store)
    , store_(store)
    , delay_(delay) {}

awaitable<UpstreamOutcome> DemoUpstream::chat(const ChatTurn& turn, ChatSink& sink) {
    UpstreamOutcome refusal;
    const std::optional<json::array> earlier = co_await memory_.earlierMessages(turn, &refusal);
    if (!earlier)
        co_return refusal;

    const json::value* last = turn.messages.empty() ? nullptr : &turn.messages.back();
    const std::string lastText = last ? MessageFormat::text(last->at("content")) : std::string();
    // The turn number covers the whole conversation: two earlier user messages and one new one
    // give 3. A turn without messages counts as zero words and zero pictures.
    const std::string answer = DemoAnswer::text(
        countUserMessages(*earlier) + countUserMessages(turn.messages), countWords(lastText),
        last ? MessageFormat::pictureCount(last->at("content")) : 0);

    net::steady_timer pace(co_await net::this_coro::executor);
    // The loop ends only because pieceEnd() returns a position beyond start.
    for (std::size_t start = 0; start < answer.size();) {
        const std::size_t end = DemoAnswer::pieceEnd(answer, start);
        // Leaving here skips remember(), so an answer the client did not fully receive is not
        // stored.
        if (!co_await sink.text(std::string_view(answer).substr(start, end - start)))
            co_return UpstreamOutcome::clientGone();
        start = end;
        // No pause follows the last piece, as it would only delay the end of the answer.
        if (delay_.count() > 0 && start < answer.size()) {
            pace.expires_after(delay_);
            co_await pace.async_wait(net::use_awaitable);
        }
    }
    co_return co_await memory_.remember(turn, answer);
}

awaitable<UpstreamOutcome> DemoUpstream::generateImage(const json::object& request) {
    // Relies on Endpoints having checked that "prompt" is a string.
    const std::string_view prompt = request.at("prompt").as_string();
    const std::optional<std::string> path =
        co_await store_.addPicture(DemoPictures::draw(prompt, pictureSide, pictureSide));
    if (!path)
        co_return UpstreamOutcome::pictureNotKept();
    // The value is the store's path for the picture; Endpoints puts the server's base URL before
    // it.
    co_return UpstreamOutcome::success(*path);
}

awaitable<UpstreamOutcome> DemoUpstream::analyzeImage(std::string_view base64, std::string_view) {
    const std::optional<std::string> bytes = decodeBase64(base64);
    const std::optional<std::string> description =
        bytes ? DemoPictures::describe(*bytes) : std::nullopt;
    // Broken Base64 and an unknown picture format both end here, as the client's error.
    if (!description)
        co_return UpstreamOutcome::failed(http::status::bad_request,
                                          "\"image\" is not a Base64 picture in a known format");
    co_return UpstreamOutcome::success(
        "No vision model is configured, so this demo backend can only measure your picture. " +
        *description +
        " To get real answers, start corvana-backend with an upstream (see its --help).");
}
