#pragma once

// HTTPResponseReader: reads one HTTP/1.1 answer from the bytes of its
// connection as they arrive, and knows from the answer's own framing whether
// it is whole: the last chunk of the chunked transfer coding, or as many body
// bytes as Content-Length announced. An answer with neither ends with its
// connection. Informational answers (1xx) before the real one are skipped.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class HTTPResponseReader {
public:
    // A header longer than this, or a chunk-size or trailer line longer than
    // maxLineBytes, is refused.
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr qsizetype maxLineBytes = 8 * 1024;

    // Takes the next bytes of the connection and returns the body bytes they
    // carry (without the chunk framing). After a failure nothing more is read.
    QByteArray read(QByteArrayView bytes);

    // Whether the framing says the answer is whole.
    bool isComplete() const { return m_stage == Stage::Done; }
    // Whether the answer has no length and so ends when the connection does.
    bool endsWithConnection() const { return m_stage == Stage::UntilClose; }
    // Why the bytes are not a readable answer.
    const std::optional<QString>& failure() const { return m_failure; }

private:
    enum class Stage {
        Head,
        Body,
        UntilClose,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Done,
        Failed
    };

    // One step on the pending bytes; false when it needs more of them.
    bool step(QByteArray& body);
    bool readHead();
    void startBody(const QByteArray& head);
    void takeBody(QByteArray& body);
    std::optional<QByteArray> takeLine();
    void fail(const QString& reason);

    Stage m_stage = Stage::Head;
    QByteArray m_pending;
    qint64 m_remaining = 0; // body or chunk bytes still to come
    std::optional<QString> m_failure;
};
