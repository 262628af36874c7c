// Reading an HTTP/1.1 answer from its connection's bytes: the body without
// its framing, and whether the framing says the answer is whole, whether it
// ends with its connection, or why it is unreadable. Every case is read once
// in one piece and once a byte at a time.

#include "clients/HTTPResponseReader.h"

#include <gtest/gtest.h>

namespace {

// Feeds raw bytes to a reader and compares the result with a table of expected bodies and states.
// The body is what the read() calls return, gathered by the caller, while completeness and failure
// are asked of the reader afterwards. A reader keeps its place in the answer between calls, so
// each pass starts with a new one. A separate test covers the limits on the length of the head and
// of a chunk line.
struct Expected {
    QByteArray body;
    // No row sets more than one of the three flags. All three false means that the bytes broke off
    // while the framing still called for more.
    bool complete = false;
    bool endsWithConnection = false;
    bool fails = false;
};

struct Case {
    const char* name;
    QByteArray bytes;
    Expected expected;
};

// Ends with the empty line that closes the head, so a row can append its chunks directly. It must
// stay defined before the table, which uses it during static initialization.
const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Chunk sizes are hexadecimal: "A" announces ten bytes, so "01234" after it leaves the answer
// incomplete, though those five bytes still count as body. Body read before an error is kept too:
// with size 2 and "hello", "he" is returned, and the reader fails because "ll" stands where the
// line end belongs.
const Case cases[] = {
    {"chunked, whole",
     chunkedHead + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
     {"hello world", true, false, false}},
    {"chunked with extensions, upper-case size and trailer fields",
     chunkedHead + "A;name=value\r\n0123456789\r\n0\r\nX-Checksum: 1\r\n\r\n",
     {"0123456789", true, false, false}},
    {"chunked, cut in the middle of a chunk",
     chunkedHead + "5\r\nhello\r\nA\r\n01234",
     {"hello01234", false, false, false}},
    {"chunked, cut before the end of the last chunk",
     chunkedHead + "5\r\nhello\r\n0\r\n",
     {"hello", false, false, false}},
    {"Content-Length, whole; bytes after it are not body",
     "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
     {"hello", true, false, false}},
    {"Content-Length, cut short",
     "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello",
     {"hello", false, false, false}},
    {"Content-Length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", {"", true, false, false}},
    {"no length: ends with the connection",
     "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello",
     {"hello", false, true, false}},
    {"an informational answer first",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
     {"ok", true, false, false}},
    {"chunked wins over Content-Length",
     "HTTP/1.1 200 OK\r\nContent-Length: 99\r\ntransfer-encoding: "
     "Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
     {"ok", true, false, false}},
    {"a malformed chunk size", chunkedHead + "zz\r\nhello\r\n", {"", false, false, true}},
    {"a chunk longer than announced", chunkedHead + "2\r\nhello\r\n", {"he", false, false, true}},
    {"an unsupported transfer coding",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
     {"", false, false, true}},
    {"conflicting lengths",
     "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
     {"", false, false, true}},
    {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", {"", false, false, true}},
};

void expectRead(const HTTPResponseReader& reader, const QByteArray& body,
                const Expected& expected) {
    EXPECT_EQ(body, expected.body);
    EXPECT_EQ(reader.isComplete(), expected.complete);
    EXPECT_EQ(reader.endsWithConnection(), expected.endsWithConnection);
    EXPECT_EQ(reader.failure().has_value(), expected.fails)
        << reader.failure().value_or(QString()).toStdString();
}

} // namespace

TEST(HTTPResponseReaderTest, ReadsTheBodyAndKnowsWhetherTheAnswerIsWhole) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            HTTPResponseReader reader;
            const QByteArray body = reader.read(c.bytes);
            expectRead(reader, body, c.expected);
        }
        {
            SCOPED_TRACE("a byte at a time");
            HTTPResponseReader reader;
            QByteArray body;
            // This puts a break at every possible place, such as between a carriage return and its
            // line feed or inside a size, so the reader has to carry half-read parts over to the
            // next call.
            for (const char byte : c.bytes)
                body += reader.read(QByteArrayView(&byte, 1));
            expectRead(reader, body, c.expected);
        }
    }
}

TEST(HTTPResponseReaderTest, RefusesAnOverlongHeaderOrChunkLine) {
    // The status line comes on top of maxHeadBytes of filler, and no line end follows, so the
    // reader must give up without having seen the end of the head.
    const QByteArray longHead =
        "HTTP/1.1 200 OK\r\nX: " + QByteArray(HTTPResponseReader::maxHeadBytes, 'x');
    // Zeros are valid hexadecimal digits, so the line can be refused only for its length, which is
    // one byte over the limit.
    const QByteArray longLine = chunkedHead + QByteArray(HTTPResponseReader::maxLineBytes + 1, '0');
    for (const QByteArray& bytes : {longHead, longLine}) {
        HTTPResponseReader reader;
        EXPECT_TRUE(reader.read(bytes).isEmpty());
        EXPECT_TRUE(reader.failure().has_value());
    }
}
