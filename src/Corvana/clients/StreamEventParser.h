#pragma once

// StreamEventParser: turns the received bytes of a chat answer stream into the
// answer text, the pictures, the end markers and the response id. The stream
// is a sequence of "data: " events, each followed by an empty line ("\n\n").
//
// Work stays linear in the stream's size however it is cut into chunks: only
// newly arrived bytes are searched for the separator, consumed events are
// dropped once per chunk, and answer pieces are appended in place. Not
// thread-safe; one parser serves one turn.

#include <QByteArray>
#include <QByteArrayView>
#include <QMutex>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

class StreamEventParser {
public:
    // A single event larger than this fails the turn.
    static constexpr qsizetype maxEventBytes = 16 * 1024 * 1024;

    struct GeneratedImage {
        QString picture; // Base64 text
    };
    // The "[DONE]" marker, with the answer and response id as they stood there.
    struct Completion {
        QString text;
        std::optional<QString> responseId;
    };
    using Output = std::variant<GeneratedImage, Completion>;

    // What one chunk produced.
    struct Pass {
        std::vector<Output> outputs; // in stream order
        bool textAdded = false;
        bool eventTooLarge = false; // set once; the parser ignores everything after
    };

    // Takes the next chunk of the stream. Bytes of a character cut at the end
    // of the chunk wait for the next one; a chunk that is not UTF-8 is skipped.
    Pass feed(QByteArrayView chunk);

    // Another thread may copy accumulatedText() while holding lock: the parser
    // holds it whenever it changes the text, and only then.
    void setTextLock(QMutex* lock) { m_textLock = lock; }

    const QString& accumulatedText() const { return m_text; }
    const std::optional<QString>& lastResponseId() const { return m_responseId; }
    bool hasFailed() const { return m_failed; }

private:
    bool wouldExceedLimit(QByteArrayView data) const;
    void splitEvents(Pass& pass);
    void handleEvent(QByteArrayView event, Pass& pass);
    void handlePayload(QByteArrayView payload, Pass& pass);
    void fail(Pass& pass);

    QByteArray m_buffer;        // received text not yet split into events
    qsizetype m_eventStart = 0; // where the next event begins in m_buffer
    qsizetype m_scanFrom = 0;   // where the separator search resumes
    QByteArray m_incomplete;    // leading bytes of a character cut by a chunk
    QString m_text;             // the answer so far
    QMutex* m_textLock = nullptr;
    std::optional<QString> m_responseId;
    bool m_failed = false;
};
