/*
 * Checks how a request token is derived from a server's answer of text lines and how it is fetched
 * over HTTP. The table test passes each answer directly to fromAnswer() for both variants, while
 * the fetch tests send real requests to a scripted backend and look at the outcome handed to the
 * callback. An answer that cannot be used and a failed connection both end in token 0; only the
 * second also carries an error text. The fetch tests set the formula through the environment,
 * which must happen before its first use in the process.
 */
#include "shared/RequestToken.h"

#include "ScriptedBackend.h"
#include "WaitUntil.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// T = A + 60 B seconds, factor 1: the token is the calendar sum itself.
constexpr RequestTokenFormula plain{60, 1, 1};

// One answer with the formula to apply and a separate expectation for each variant, because the
// variants treat the third line differently.
struct AnswerCase {
    const char* name;
    QByteArray body;
    RequestTokenFormula formula;
    std::int64_t post; // expected token of the POST variant
    std::int64_t get;  // expected token of the GET variant
};

TEST(RequestTokenTest, DerivesTheTokenFromTheAnswer) {
    // The first two lines are A and B, and T is (A + B x multiplier) / divisor in seconds. Year,
    // month, day, hour and minute of T in UTC are added and multiplied by the factor. For "leap
    // day", 2000-02-29 00:00 gives 2000 + 2 + 29 = 2031; for "before 1970", 1969-12-31 23:59 gives
    // 1969 + 12 + 31 + 23 + 59 = 2094.
    const AnswerCase cases[] = {
        // 1 + 2 * 60 = 121 s: 1970-01-01 00:02 -> 1970 + 1 + 1 + 0 + 2
        {"three lines", "1\n2\n3", plain, 1974, 1974},
        {"final line feed", "1\n2\n3\n", plain, 1974, 1974},
        {"further lines", "1\n2\n3\nnot a number\n\n", plain, 1974, 1974},
        {"third line ignored", "1\n2\n-77", plain, 1974, 1974},
        {"signs", "+1\n+2\n-0", plain, 1974, 1974},
        {"factor", "1\n2\n3", {60, 1, 7}, 1974 * 7, 1974 * 7},
        {"negative factor", "1\n2\n3", {60, 1, -1}, -1974, -1974},
        {"2023-11-14 22:13", "1700000000\n0\n0", plain, 2083, 2083},
        {"leap day", "951782400\n0\n0", plain, 2031, 2031},
        {"before 1970", "-1\n0\n0", plain, 2094, 2094},
        {"year 1", "-62135596800\n0\n0", plain, 3, 3},
        {"year 0 (1 BC)", "-62135596801\n0\n0", plain, 0 + 12 + 31 + 23 + 59, 125},
        // -59 / 60 truncates to 0 (00:00), flooring would give 23:59 the day before
        {"division truncates", "-59\n0\n0", {60, 60, 1}, 1972, 1972},
        {"smallest integer", "-9223372036854775808\n0\n0", {60, int64Min, 1}, 1972, 1972},
        {"largest integer", "9223372036854775807\n0\n0", {60, int64Max, 1}, 1972, 1972},
        // The third line: required integer for POST, anything for GET.
        {"empty third line", "1\n2\n", plain, 0, 1974},
        {"text third line", "1\n2\nabc", plain, 0, 1974},
        {"invalid UTF-8 third line", "1\n2\n3\xff", plain, 0, 1974},
        {"out of range third line", "1\n2\n9223372036854775808", plain, 0, 1974},
        // Unusable answers give 0 for both.
        {"empty", "", plain, 0, 0},
        {"one line", "1", plain, 0, 0},
        {"two lines", "1\n2", plain, 0, 0},
        {"carriage returns", "1\r\n2\r\n3\r\n", plain, 0, 0},
        {"leading space", " 1\n2\n3", plain, 0, 0},
        {"sign only", "+\n2\n3", plain, 0, 0},
        {"decimal point", "1.0\n2\n3", plain, 0, 0},
        {"hexadecimal", "0x1\n2\n3", plain, 0, 0},
        {"non-ASCII digit", "\xd9\xa1\n2\n3", plain, 0, 0}, // ARABIC-INDIC DIGIT ONE
        {"invalid UTF-8", "1\xff\n2\n3", plain, 0, 0},
        {"above range", "9223372036854775808\n0\n0", plain, 0, 0},
        {"below range", "-9223372036854775809\n0\n0", plain, 0, 0},
        // A step that would leave the signed 64-bit range.
        {"B x multiplier overflows", "0\n4611686018427387904\n0", {2, 1, 1}, 0, 0},
        {"A + B x multiplier overflows", "9223372036854775807\n1\n0", {1, 1, 1}, 0, 0},
        {"division overflows", "-9223372036854775808\n0\n0", {0, -1, 1}, 0, 0},
        {"division by zero", "1\n2\n3", {60, 0, 1}, 0, 0},
        {"sum x factor overflows", "1\n2\n3", {60, 1, int64Max / 1000}, 0, 0},
    };
    // GET needs a third line to exist but not to hold a number: "1\n2" has two lines and gives 0,
    // while "1\n2\n" has an empty third one and gives 1974. POST gives 0 for both.
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RequestToken::fromAnswer(c.body, RequestToken::Variant::Post, c.formula), c.post);
        EXPECT_EQ(RequestToken::fromAnswer(c.body, RequestToken::Variant::Get, c.formula), c.get);
    }
}

// The outcome stays without a value until the callback has run, and the count shows whether it ran
// more than once.
struct Fetched {
    std::optional<RequestToken::Outcome> outcome;
    int calls = 0;
};

// Fetches one token and waits for it. The network manager and the result are locals the request
// depends on, so the function must not return before the callback has been called.
Fetched fetchFrom(const QUrl& url, RequestToken::Variant variant) {
    QNetworkAccessManager network;
    Fetched fetched;
    RequestToken::fetch(network, url, variant, [&fetched](const RequestToken::Outcome& outcome) {
        fetched.outcome = outcome;
        ++fetched.calls;
    });
    EXPECT_TRUE(waitUntil([&fetched] { return fetched.calls > 0; }));
    // Gives an unwanted second callback the chance to arrive before the count is checked.
    EXPECT_TRUE(drainEvents());
    EXPECT_EQ(fetched.calls, 1);
    return fetched;
}

class RequestTokenFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read by currentFormula() on first use in this process.
        qputenv("CORVANA_TOKEN_TIME_MULTIPLIER", "60");
        qputenv("CORVANA_TOKEN_TIME_DIVISOR", "1");
        qputenv("CORVANA_TOKEN_FACTOR", "3");
    }
    ScriptedBackend backend;
};

TEST_F(RequestTokenFetchTest, SendsTheVariantsMethodWithoutBodyOrContentType) {
    // The status is a server error on purpose: the three lines are still used, giving 121 seconds,
    // the calendar sum 1974 and the token 1974 x 3 = 5922.
    backend.on("/tokens.php", ScriptedBackend::json("1\n2\n3\n", "500 Internal Server Error"));
    for (const auto& [variant, method] :
         {std::pair{RequestToken::Variant::Post, QByteArray("POST")},
          std::pair{RequestToken::Variant::Get, QByteArray("GET")}}) {
        const Fetched fetched = fetchFrom(backend.url(QStringLiteral("/tokens.php")), variant);
        ASSERT_TRUE(fetched.outcome);
        // The status code plays no part: the answer's lines count.
        EXPECT_EQ(fetched.outcome->token, 1974 * 3);
        // A status of 500 is still an answer from the server and must not be reported as a
        // transport error.
        EXPECT_FALSE(fetched.outcome->transportError);
        // The backend collects the requests of both rounds, so the last one belongs to the variant
        // just fetched.
        const ScriptedBackend::Request& request = backend.requests().back();
        EXPECT_EQ(request.method, method);
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_FALSE(request.headers.contains("content-type"));
    }
}

TEST_F(RequestTokenFetchTest, TransportFailuresGiveTokenZeroWithTheError) {
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    backend.on("/tokens.php", dropped);
    // A port that was listening and is closed again: the connection is refused.
    QUrl refused;
    {
        // Lives only long enough to supply a URL with a real port; leaving the block closes the
        // port again.
        ScriptedBackend closed;
        refused = closed.url(QStringLiteral("/tokens.php"));
    }
    // Covers a connection that is accepted and then dropped without an answer, and one that is
    // never established.
    for (const QUrl& url : {backend.url(QStringLiteral("/tokens.php")), refused}) {
        SCOPED_TRACE(url.toString().toStdString());
        const Fetched fetched = fetchFrom(url, RequestToken::Variant::Post);
        ASSERT_TRUE(fetched.outcome);
        EXPECT_EQ(fetched.outcome->token, 0);
        // Token 0 alone does not tell a failed connection from an unusable answer, so the error
        // has to be present, and with a text that can be logged.
        ASSERT_TRUE(fetched.outcome->transportError);
        EXPECT_FALSE(fetched.outcome->transportError->isEmpty());
    }
}

TEST_F(RequestTokenFetchTest, AnUnusableAnswerIsNotATransportFailure) {
    // The third line is empty, so the same answer fails for POST and works for GET. POST gives
    // token 0 without an error, because the server did answer.
    backend.on("/tokens.php", ScriptedBackend::json("1\n2\n"));
    const Fetched post =
        fetchFrom(backend.url(QStringLiteral("/tokens.php")), RequestToken::Variant::Post);
    ASSERT_TRUE(post.outcome);
    EXPECT_EQ(post.outcome->token, 0);
    EXPECT_FALSE(post.outcome->transportError);
    const Fetched get =
        fetchFrom(backend.url(QStringLiteral("/tokens.php")), RequestToken::Variant::Get);
    ASSERT_TRUE(get.outcome);
    EXPECT_EQ(get.outcome->token, 1974 * 3);
}

} // namespace
