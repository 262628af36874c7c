/*
 * Sends one chat turn upstream as a streamed completion and passes the text on piece by piece. The
 * history comes first, then the turn's own messages; the event handler collects the answer while
 * relaying it, and the answer is remembered once the stream has ended properly. What ends the
 * exchange early is recorded in locals the handler shares with the coroutine.
 */
#include "backend/OpenAIChatUpstream.h"

#include "backend/MessageFormat.h"

#include <optional>

OpenAIChatUpstream::OpenAIChatUpstream(UpstreamClient& client, Store& store,
                                       std::string modelOverride)
    : OpenAIUpstream(client, store, std::move(modelOverride))
    , memory_(store) {}

awaitable<UpstreamOutcome> OpenAIChatUpstream::chat(const ChatTurn& turn, ChatSink& sink) {
    UpstreamOutcome refusal;
    std::optional<json::array> messages = co_await memory_.earlierMessages(turn, &refusal);
    if (!messages)
        co_return refusal;
    messages->insert(messages->end(), turn.messages.begin(), turn.messages.end());
    json::object body = {
        {"model", model(turn.model)},
        {"messages", MessageFormat::toChatCompletions(*messages)},
        {"stream", true},
    };
    if (turn.reasoningEffort)
        body["reasoning_effort"] = *turn.reasoningEffort;

    std::string answer;
    bool finished = false;
    std::optional<UpstreamOutcome> stopped;
    // Keeps the real reason for stopping; the false it returns merely ends the reading.
    const auto stop = [&](UpstreamOutcome outcome) {
        stopped = std::move(outcome);
        return false;
    };
    const EventHandler onEvent = [&](const SseEventParser::Event& event) -> awaitable<bool> {
        if (event.data == "[DONE]") {
            finished = true;
            co_return true;
        }
        boost::system::error_code error;
        const json::value data = json::parse(event.data, error);
        const json::object* object = error ? nullptr : data.if_object();
        if (!object)
            co_return stop(malformed());
        if (object->contains("error"))
            co_return stop(UpstreamOutcome::failed(http::status::bad_gateway,
                                                   "the upstream reported an error"));
        const json::object* choice = firstObject(*object, "choices");
        const json::object* delta = choice ? objectMember(*choice, "delta") : nullptr;
        const std::string_view piece = delta ? textMember(*delta, "content") : "";
        if (!piece.empty()) {
            answer.append(piece);
            if (!co_await sink.text(piece))
                co_return stop(UpstreamOutcome::clientGone());
        }
        // finish_reason is null while the answer grows, which textMember reads as empty; either a
        // reason or [DONE] counts as the end.
        finished = finished || (choice && !textMember(*choice, "finish_reason").empty());
        co_return true;
    };

    const UpstreamResult result = co_await postEventStream("/chat/completions", body, onEvent);
    // Checked before result, since failure() turns a Stopped result into a client that has gone.
    if (stopped)
        co_return *stopped;
    if (!result.answered())
        co_return failure(result);
    // A cut-off answer must not enter the history the next turn builds on.
    if (!finished)
        co_return UpstreamOutcome::failed(http::status::bad_gateway,
                                          "the upstream's stream ended before the answer did");
    co_return co_await memory_.remember(turn, answer);
}
