// Requests that break the rules of HTTP framing, sent by a client without
// credentials: each is refused on its own connection, and the backend goes on
// serving the next client.

#include "BackendHarness.h"

#include <gtest/gtest.h>

namespace http = boost::beast::http;

namespace {
// Builds a chunked request whose body is the single two-byte chunk "{}". lastChunk takes the place
// of the closing "0" line, so a test can extend or spoil it. Lines in extraHeader and trailer have
// to bring their own line ends; the blank line that closes the message is added here.
std::string chunkedPost(const std::string& extraHeader, const std::string& lastChunk,
                        const std::string& trailer) {
    return "POST /api52.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
           extraHeader + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n" + lastChunk + "\r\n" +
           trailer + "\r\n";
}

// Numbers the names so that every field is a different one. 100 fields of 1024 bytes give 102400
// bytes of values, although each line by itself is small.
std::string manyTrailers(int count, std::size_t size) {
    std::string trailer;
    for (int i = 0; i < count; ++i)
        trailer += "X-Field-" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
    return trailer;
}

// The body is correctly chunked whatever coding says, so the name of the coding alone decides the
// answer.
std::string postWithCoding(const std::string& coding) {
    return "POST /api52.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + coding +
           "\r\n\r\n2\r\n{}\r\n0\r\n\r\n";
}
} // namespace

TEST(MalformedRequest, EachIsRefusedAndTheBackendKeepsServing) {
    BackendProcess backend({});
    // 70 * 1024 = 71680 bytes, beyond the 16 KB limit for header and trailer in a single field.
    const std::string big(70 * 1024, 'a');
    // Fits the 16 KB limit once but not twice: header and trailer together come to more than 20480
    // bytes, so the case fails unless both count towards one limit.
    const std::string tenKilobytes(10 * 1024, 'h');
    struct Case {
        const char* name;
        std::string bytes;
        unsigned status;
    };
    const std::vector<Case> cases = {
        {"trailer value of 70 KB", chunkedPost("", "0", "X-Trailer: " + big + "\r\n"), 431},
        {"trailer name of 70 KB", chunkedPost("", "0", big + ": v\r\n"), 431},
        {"many trailers of 1 KB", chunkedPost("", "0", manyTrailers(100, 1024)), 431},
        {"header and trailer over 16 KB together",
         chunkedPost("X-Header: " + tenKilobytes + "\r\n", "0",
                     "X-Trailer: " + tenKilobytes + "\r\n"),
         431},
        {"chunk extension of 70 KB", chunkedPost("", "0;ext=" + big, ""), 431},
        {"header of 20 KB", "GET /tokens.php HTTP/1.1\r\nX-Header: " + big + "\r\n\r\n", 431},
        {"unknown transfer coding", postWithCoding("gzip"), 501},
        {"chunked after another coding", postWithCoding("gzip, chunked"), 501},
        {"chunked twice", postWithCoding("chunked, chunked"), 501},
        {"chunk size that is not hexadecimal", chunkedPost("", "zz", ""), 400},
        // A small trailer is fine: the body reaches the endpoint, which wants a token.
        {"small trailer", chunkedPost("", "0", "X-Trailer: v\r\n"), 401},
        {"transfer coding named in capitals", postWithCoding("Chunked"), 401},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Sent as raw bytes, because an HTTP client would not produce these messages.
        const HttpReply reply = rawRequest(backend.port(), row.bytes);
        EXPECT_EQ(reply.status, row.status) << reply.body;
        EXPECT_FALSE(errorMessage(reply.body).empty()) << reply.body;

        // A new client after every case, so that a backend brought down by a request is noticed at
        // the case that did it. ASSERT then ends the test, as the remaining cases could only fail
        // as well.
        const HttpReply next = httpRequest(backend.port(), http::verb::get, "/tokens.php");
        ASSERT_EQ(next.status, 200u) << "the backend stopped serving";
        EXPECT_TRUE(tokenFromLines(next.body).has_value());
    }
    const std::string log = backend.stopAndLog();
    EXPECT_NE(log.find("POST /api52.php 431"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api52.php 501"), std::string::npos) << log;
    // This line in the log shows that the process was still there to shut down in the normal way
    // after all the refusals.
    EXPECT_NE(log.find("corvana-backend stopped"), std::string::npos) << log;
}
