#pragma once

// OpenAIStreamingDelegate: what the chat screen hears from the streaming
// client during one turn, always on the main thread; and StreamingError, the
// reason a turn failed.

#include <QString>

#include <optional>

struct StreamingError {
    enum class Kind {
        Transfer,      // the connection failed or broke off
        TimedOut,      // the answer stalled or took too long
        EventTooLarge, // one event of the stream exceeded the size limit
        NoAnswer,      // the transfer ended without any answer text
    };
    Kind kind = Kind::Transfer;
    QString description;
};

class OpenAIStreamingDelegate {
public:
    virtual ~OpenAIStreamingDelegate() = default;

    // text: the whole answer received so far.
    virtual void streamingDidReceiveText(const QString& text) = 0;
    // picture: one picture of the answer as Base64 text, in stream order.
    virtual void streamingDidReceiveGeneratedImage(const QString& picture) = 0;
    // Called at the end marker of the stream and again at the end of a transfer
    // that brought answer text.
    virtual void streamingDidComplete(const QString& text,
                                      const std::optional<QString>& responseId) = 0;
    virtual void streamingDidFail(const StreamingError& error) = 0;

protected:
    OpenAIStreamingDelegate() = default;
    OpenAIStreamingDelegate(const OpenAIStreamingDelegate&) = default;
    OpenAIStreamingDelegate& operator=(const OpenAIStreamingDelegate&) = default;
};
