#include "clients/StreamParsingQueue.h"

#include "clients/StreamEventParser.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>
#include <variant>
#include <vector>

namespace {
// The end of the transfer, with its error if it failed.
struct TransferEnd {
    std::optional<StreamingError> error;
};
// What the main thread hands to the parsing thread, in arrival order.
using Work = std::variant<QByteArray, TransferEnd>;
} // namespace

struct StreamParsingQueue::State {
    // Work waits here until the parsing thread takes it all at once, so that a
    // burst of chunks costs the main thread one wake-up, not one per chunk.
    QMutex inboxMutex;
    std::vector<Work> inbox;  // guarded by inboxMutex
    bool drainQueued = false; // guarded by inboxMutex

    // Held while the parser changes its answer text and while the main thread
    // copies it; never during parsing itself.
    QMutex textMutex;
    StreamEventParser parser;
    bool textDeliveryQueued = false; // guarded by textMutex

    State() { parser.setTextLock(&textMutex); }
    // Parsing thread only.
    bool sawCompletion = false;
    bool ended = false; // a failure was reported or the transfer ended
};

StreamParsingQueue::StreamParsingQueue(Receiver receiver, QObject* parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
    , m_state(std::make_unique<State>())
    , m_parsingContext(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("com.corvana.streaming.parsing"));
    m_parsingContext->moveToThread(&m_thread);
    m_thread.start(QThread::HighPriority);
}

StreamParsingQueue::~StreamParsingQueue() {
    // Work still queued is dropped; a pass in progress finishes first.
    m_thread.quit();
    m_thread.wait();
    m_parsingContext.reset();
}

void StreamParsingQueue::append(QByteArray chunk) {
    hand(std::move(chunk));
}

void StreamParsingQueue::finish() {
    hand(TransferEnd{});
}

void StreamParsingQueue::fail(StreamingError error) {
    hand(TransferEnd{std::move(error)});
}

template <typename Item> void StreamParsingQueue::hand(Item item) {
    const QMutexLocker locker(&m_state->inboxMutex);
    m_state->inbox.emplace_back(std::move(item));
    if (!std::exchange(m_state->drainQueued, true)) {
        QMetaObject::invokeMethod(
            m_parsingContext.get(), [this] { drain(); }, Qt::QueuedConnection);
    }
}

void StreamParsingQueue::drain() {
    std::vector<Work> work;
    {
        const QMutexLocker locker(&m_state->inboxMutex);
        work.swap(m_state->inbox);
        m_state->drainQueued = false;
    }
    for (const Work& item : work) {
        if (const auto* chunk = std::get_if<QByteArray>(&item)) {
            parse(*chunk);
        } else if (const auto& end = std::get<TransferEnd>(item); end.error) {
            failParsing(*end.error);
        } else {
            finishParsing();
        }
    }
}

void StreamParsingQueue::parse(const QByteArray& chunk) {
    if (m_state->ended)
        return;
    StreamEventParser::Pass pass = m_state->parser.feed(chunk);
    bool queueText = false;
    if (pass.textAdded) {
        const QMutexLocker locker(&m_state->textMutex);
        queueText = !std::exchange(m_state->textDeliveryQueued, true);
    }
    for (StreamEventParser::Output& output : pass.outputs) {
        if (auto* image = std::get_if<StreamEventParser::GeneratedImage>(&output)) {
            deliver([picture = std::move(image->picture)](const Receiver& receiver) {
                receiver.generatedImage(picture);
            });
        } else {
            auto& completion = std::get<StreamEventParser::Completion>(output);
            m_state->sawCompletion = true;
            deliver([completion = std::move(completion)](const Receiver& receiver) {
                receiver.complete(completion.text, completion.responseId);
            });
        }
    }
    if (queueText)
        deliverText();
    if (pass.eventTooLarge) {
        failParsing({StreamingError::Kind::EventTooLarge,
                     QStringLiteral("An event of the answer stream exceeded %1 bytes.")
                         .arg(StreamEventParser::maxEventBytes)});
    }
}

void StreamParsingQueue::finishParsing() {
    if (m_state->ended)
        return;
    m_state->ended = true;
    // The parsing thread is the only writer; no lock is needed to read here.
    const QString text = m_state->parser.accumulatedText();
    if (!text.isEmpty()) {
        deliver([text, responseId = m_state->parser.lastResponseId()](const Receiver& receiver) {
            receiver.complete(text, responseId);
        });
    } else if (!m_state->sawCompletion) {
        deliver([](const Receiver& receiver) {
            receiver.fail({StreamingError::Kind::NoAnswer,
                           QStringLiteral("The answer stream ended without any answer text.")});
        });
    }
}

void StreamParsingQueue::failParsing(const StreamingError& error) {
    if (m_state->ended)
        return;
    m_state->ended = true;
    deliver([error](const Receiver& receiver) { receiver.fail(error); });
}

void StreamParsingQueue::deliver(std::function<void(const Receiver&)> call) {
    // A copy: the receiver may destroy this queue from inside the call.
    QMetaObject::invokeMethod(
        this, [this, call = std::move(call)] { call(Receiver(m_receiver)); }, Qt::QueuedConnection);
}

void StreamParsingQueue::deliverText() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            QString text;
            {
                const QMutexLocker locker(&m_state->textMutex);
                m_state->textDeliveryQueued = false;
                text = m_state->parser.accumulatedText();
            }
            const auto receive = m_receiver.text; // this queue may end inside the call
            receive(text);
        },
        Qt::QueuedConnection);
}
