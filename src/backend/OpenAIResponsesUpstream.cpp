/*
 * Builds one streamed request from a chat turn and relays its events to the sink as they arrive.
 * The event handler and the code after the stream share three locals: the response id, whether a
 * closing event came, and an outcome the handler decided itself. They are judged once
 * postEventStream has returned, in the order stopped, transport failure, unfinished answer.
 */
#include "backend/OpenAIResponsesUpstream.h"

#include "backend/MessageFormat.h"

#include <optional>

awaitable<UpstreamOutcome> OpenAIResponsesUpstream::chat(const ChatTurn& turn, ChatSink& sink) {
    json::object body = {
        {"model", model(turn.model)},
        {"input", MessageFormat::toResponsesInput(turn.messages)},
        {"stream", true},
    };
    if (turn.previousResponseId)
        body["previous_response_id"] = *turn.previousResponseId;
    if (turn.reasoningEffort)
        body["reasoning"] = {{"effort", *turn.reasoningEffort}};

    std::string responseId;
    bool finished = false;
    std::optional<UpstreamOutcome> stopped;
    // Keeps the reason for stopping, since the handler's own result can only say false.
    const auto stop = [&](UpstreamOutcome outcome) {
        stopped = std::move(outcome);
        return false;
    };
    const EventHandler onEvent = [&](const SseEventParser::Event& event) -> awaitable<bool> {
        boost::system::error_code error;
        const json::value data = json::parse(event.data, error);
        const json::object* object = error ? nullptr : data.if_object();
        if (!object)
            co_return stop(malformed());
        const std::string_view type = textMember(*object, "type");
        if (type == "response.output_text.delta") {
            if (!co_await sink.text(textMember(*object, "delta")))
                co_return stop(UpstreamOutcome::clientGone());
        } else if (type == "response.output_item.done") {
            const json::object* item = objectMember(*object, "item");
            const std::string_view picture =
                item && textMember(*item, "type") == "image_generation_call"
                    ? textMember(*item, "result")
                    : std::string_view();
            // An item of another kind leaves the view empty, so reading goes on without a call to
            // the sink.
            if (!picture.empty() && !co_await sink.picture(picture))
                co_return stop(UpstreamOutcome::clientGone());
        } else if (type == "response.created" || type == "response.completed" ||
                   type == "response.incomplete") {
            const json::object* response = objectMember(*object, "response");
            if (response && !textMember(*response, "id").empty())
                responseId = textMember(*response, "id");
            // An incomplete answer also counts as finished. The created event only supplies the id
            // early, so a stream that ends after it and some text still gives a 502.
            finished = type != "response.created";
        } else if (type == "response.failed" || type == "error") {
            co_return stop(UpstreamOutcome::failed(http::status::bad_gateway,
                                                   "the upstream reported " + std::string(type)));
        }
        co_return true;
    };

    const UpstreamResult result = co_await postEventStream("/responses", body, onEvent);
    // Comes first because the transport reports Stopped whenever the handler returns false, and
    // failure() would turn a malformed event into a client that went away.
    if (stopped)
        co_return *stopped;
    if (!result.answered())
        co_return failure(result);
    if (!finished)
        co_return UpstreamOutcome::failed(http::status::bad_gateway,
                                          "the upstream's stream ended before the answer did");
    co_return UpstreamOutcome::success(responseId);
}
