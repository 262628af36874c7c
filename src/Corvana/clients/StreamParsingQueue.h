#pragma once

// StreamParsingQueue: the serial queue "com.corvana.streaming.parsing" of one
// streaming turn. Received chunks are parsed in order on a thread of its own;
// what they yield reaches the receiver on the main thread, in stream order.
//
// Text is handed over coalesced: while a text delivery is still queued, newer
// text joins it, and the delivery carries the whole answer as it stands when it
// runs. The main thread so gets at most one text call per chunk and the answer
// is not copied for every chunk. Destroying the queue drops everything still
// queued; nothing reaches the receiver afterwards.

#include "clients/OpenAIStreamingDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class StreamParsingQueue : public QObject {
    Q_OBJECT

public:
    // Called on the main thread. fail runs at most once, and nothing follows it.
    struct Receiver {
        std::function<void(const QString& text)> text;
        std::function<void(const QString& picture)> generatedImage;
        std::function<void(const QString& text, const std::optional<QString>& responseId)> complete;
        std::function<void(const StreamingError& error)> fail;
    };

    explicit StreamParsingQueue(Receiver receiver, QObject* parent = nullptr);
    ~StreamParsingQueue() override;
    StreamParsingQueue(const StreamParsingQueue&) = delete;
    StreamParsingQueue& operator=(const StreamParsingQueue&) = delete;

    // Main thread: a chunk of the stream, parsed after those before it.
    void append(QByteArray chunk);
    // Main thread: the transfer ended without error, after every appended chunk.
    // Completes when answer text arrived; fails when the turn brought neither
    // text nor an end marker, so that the receiver is never left waiting.
    void finish();
    // Main thread: the transfer ended with error, after every appended chunk.
    void fail(StreamingError error);

private:
    struct State;

    template <typename Item> void hand(Item item);
    void drain(); // parsing thread: everything handed over so far, in order
    void parse(const QByteArray& chunk);
    void finishParsing();
    void failParsing(const StreamingError& error);
    // Parsing thread: queue work for the receiver on the main thread.
    void deliver(std::function<void(const Receiver&)> call);
    void deliverText();

    Receiver m_receiver;
    std::unique_ptr<State> m_state;
    QThread m_thread;
    std::unique_ptr<QObject> m_parsingContext; // lives on m_thread
};
