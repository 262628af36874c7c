/*
 * Parses an HTTP answer incrementally, wherever the connection happens to split it. read adds the
 * new bytes to m_pending and repeats step until a step lacks bytes or the answer has ended. The
 * header decides the framing, and from then on m_stage tells how the next pending bytes are
 * understood, with m_remaining counting down the current body or chunk. Done and Failed are final,
 * so one reader serves one answer.
 */
#include "clients/HTTPResponseReader.h"

#include <QList>

#include <algorithm>

namespace {

// A length of ASCII digits (decimal) or hex digits; none when it is not one or
// does not fit.
std::optional<qint64> parseLength(QByteArrayView text, int base) {
    // Fifteen hex digits reach at most 2^60 - 1, which fits a qint64; longer texts are refused
    // even if the extra digits are leading zeros.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    // Checked by hand because toLongLong also accepts a sign, surrounding white space and, in base
    // 16, a "0x" prefix.
    for (const char c : text) {
        const bool digit = (c >= '0' && c <= '9') ||
                           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QByteArray HTTPResponseReader::read(QByteArrayView bytes) {
    QByteArray body;
    if (m_stage == Stage::Failed || m_stage == Stage::Done)
        return body;
    m_pending.append(bytes);
    // One call can pass through many stages: after a chunked header, "5\r\nhello\r\n0\r\n\r\n"
    // goes through size, data, chunk end, size and trailer to Done, and body becomes "hello".
    while (step(body)) {
    }
    return body;
}

bool HTTPResponseReader::step(QByteArray& body) {
    switch (m_stage) {
    case Stage::Head:
        return readHead();
    case Stage::Body:
    case Stage::ChunkData:
        takeBody(body);
        // Goes on only when the counted bytes have all arrived; takeBody has then already moved to
        // the next stage.
        return m_remaining == 0 && m_stage != Stage::Failed;
    case Stage::UntilClose:
        body += m_pending;
        m_pending.clear();
        return false;
    case Stage::ChunkSize: {
        const std::optional<QByteArray> line = takeLine();
        if (!line)
            return false;
        // Chunk extensions after ";" are ignored.
        const qsizetype extensions = line->indexOf(';');
        // "1a;name=x" becomes "1a", a chunk of 26 bytes.
        const QByteArray size = (extensions < 0 ? *line : line->first(extensions)).trimmed();
        const std::optional<qint64> length = parseLength(size, 16);
        if (!length) {
            fail(QStringLiteral("The answer has a malformed chunk size."));
            return false;
        }
        m_remaining = *length;
        m_stage = m_remaining == 0 ? Stage::Trailer : Stage::ChunkData;
        return true;
    }
    case Stage::ChunkEnd:
        // The two bytes of the line end can arrive in separate reads, so nothing is judged until
        // both are there.
        if (m_pending.size() < 2)
            return false;
        if (!m_pending.startsWith("\r\n")) {
            fail(QStringLiteral("A chunk of the answer is longer than announced."));
            return false;
        }
        m_pending.remove(0, 2);
        m_stage = Stage::ChunkSize;
        return true;
    case Stage::Trailer: {
        // Trailer fields are read and ignored; an empty line ends the answer.
        const std::optional<QByteArray> line = takeLine();
        if (!line)
            return false;
        if (line->isEmpty())
            m_stage = Stage::Done;
        return true;
    }
    case Stage::Done:
    case Stage::Failed:
        return false;
    }
    return false;
}

bool HTTPResponseReader::readHead() {
    const qsizetype end = m_pending.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_pending.size() > maxHeadBytes)
            fail(QStringLiteral("The answer's header is too large."));
        return false;
    }
    const QByteArray head = m_pending.left(end);
    m_pending.remove(0, end + 4);
    startBody(head);
    // After an informational answer the stage is still Head, so returning true makes the loop look
    // for the next header in the bytes that are left.
    return m_stage != Stage::Failed;
}

void HTTPResponseReader::startBody(const QByteArray& head) {
    // Splitting at "\n" leaves a "\r" at the line ends, which the trimmed() calls below remove.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    const std::optional<qint64> status = parseLength(statusLine.value(1), 10);
    // value(1) is empty when the line has no second word, so parseLength refuses it: "HTTP/1.1 200
    // OK" passes, "HTTP/1.1" alone does not.
    if (!statusLine.first().startsWith("HTTP/1.") || !status || statusLine.value(1).size() != 3) {
        fail(QStringLiteral("The answer is not HTTP."));
        return;
    }
    if (*status >= 100 && *status < 200)
        return; // an informational answer: the real one follows

    std::optional<qint64> contentLength;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed().toLower();
        if (name == "transfer-encoding") {
            // Only the chunked coding on its own is readable here.
            chunked = value == "chunked";
            if (!chunked && value != "identity") {
                fail(QStringLiteral("The answer uses an unsupported transfer coding."));
                return;
            }
        } else if (name == "content-length") {
            const std::optional<qint64> length = parseLength(value, 10);
            // A repeated Content-Length is accepted if it gives the same number; two different
            // ones leave the end of the body undecided.
            if (!length || (contentLength && *contentLength != *length)) {
                fail(QStringLiteral("The answer has a malformed Content-Length."));
                return;
            }
            contentLength = length;
        }
    }
    // The chunked coding wins over a Content-Length that is also present.
    if (chunked) {
        m_stage = Stage::ChunkSize;
    } else if (contentLength) {
        m_remaining = *contentLength;
        m_stage = m_remaining == 0 ? Stage::Done : Stage::Body;
    } else {
        m_stage = Stage::UntilClose;
    }
}

void HTTPResponseReader::takeBody(QByteArray& body) {
    // With 10 bytes to come and 4 pending, this takes 4 and leaves m_remaining at 6. The minimum
    // is never more than m_pending holds, so the narrowing cast loses nothing.
    const qsizetype take = static_cast<qsizetype>(std::min<qint64>(m_remaining, m_pending.size()));
    body += QByteArrayView(m_pending).first(take);
    m_pending.remove(0, take);
    m_remaining -= take;
    if (m_remaining == 0)
        m_stage = m_stage == Stage::ChunkData ? Stage::ChunkEnd : Stage::Done;
}

// An empty line comes back as an empty array, which ends the trailer; nullopt means that the line
// end has not arrived or that the reader has failed.
std::optional<QByteArray> HTTPResponseReader::takeLine() {
    const qsizetype end = m_pending.indexOf("\r\n");
    if (end < 0) {
        // Refusing here keeps m_pending from growing without limit while no line end comes.
        if (m_pending.size() > maxLineBytes)
            fail(QStringLiteral("The answer has an overlong chunk line."));
        return std::nullopt;
    }
    if (end > maxLineBytes) {
        fail(QStringLiteral("The answer has an overlong chunk line."));
        return std::nullopt;
    }
    QByteArray line = m_pending.left(end);
    m_pending.remove(0, end + 2);
    return line;
}

void HTTPResponseReader::fail(const QString& reason) {
    // Body bytes gathered earlier in the same read are still returned, so callers must look at
    // failure() as well as at the result.
    m_stage = Stage::Failed;
    m_failure = reason;
    m_pending.clear();
}
