// The search-ads attribution: the token posted to the service, the campaign
// data of its answer as user properties, and every failure only logged.

#include "analytics/SearchAdsAttribution.h"

#include "ConsoleCapture.h"
#include "LocalHttpServer.h"
#include "RecordingAnalyticsReporter.h"
#include "WaitUntil.h"
#include "platform/AttributionTokenSource.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Properties = std::vector<std::pair<QString, QString>>;

// Hands out a fixed token at once. It is 21 bytes long, the number the content-length check below
// expects, so changing the text means changing that check too.
class TokenSource : public AttributionTokenSource {
public:
    Result<QString> attributionToken() const override {
        return QStringLiteral("token-of-this-install");
    }
};

// The keys stand in another order than the expected properties: creativeSetId is first here and
// last there, attribution the other way round. The order of the properties therefore can't come
// from the answer.
const QByteArray fullRecord = R"({"creativeSetId": 1234567, "keywordId": 12323222,
    "countryOrRegion": "US", "adGroupId": 1234567890, "clickDate": "2020-04-08T17:17Z",
    "conversionType": "Download", "campaignId": 1234567890, "orgId": 1234567890,
    "attribution": true})";

// The properties set for an answer of the service, after the attempt is over.
Properties attribute(const AttributionTokenSource& source, const QUrl& url) {
    // Installed anew for each attempt, so properties from an earlier answer don't mix with this
    // one's.
    RecordingAnalyticsReporter& reporter = RecordingAnalyticsReporter::install();
    bool finished = false;
    SearchAdsAttribution::sendSearchAdsAttribution(source, url, [&finished] { finished = true; });
    // The attempt ends on the event loop, so the properties are read after its callback has run.
    // EXPECT is used because the ASSERT macros return without a value and can't stand in a
    // function that returns one.
    EXPECT_TRUE(waitUntil([&finished] { return finished; }));
    return reporter.userProperties;
}

TEST(SearchAdsAttributionTest, PostsTheTokenAsPlainTextAndSetsEveryPropertyInOrder) {
    LocalHttpServer server("200 OK", fullRecord);
    const ConsoleCapture console;
    // The temporary TokenSource lives until the end of this statement, and attribute() waits for
    // the attempt within it, so the source outlasts its use.
    const Properties properties = attribute(TokenSource(), server.url(QStringLiteral("/api/v1/")));

    const Properties expected = {
        {QStringLiteral("asa_attribution"), QStringLiteral("1")},
        {QStringLiteral("asa_orgId"), QStringLiteral("1234567890")},
        {QStringLiteral("asa_campaignId"), QStringLiteral("1234567890")},
        {QStringLiteral("asa_conversionType"), QStringLiteral("Download")},
        {QStringLiteral("asa_clickDate"), QStringLiteral("2020-04-08T17:17Z")},
        {QStringLiteral("asa_adGroupId"), QStringLiteral("1234567890")},
        {QStringLiteral("asa_countryOrRegion"), QStringLiteral("US")},
        {QStringLiteral("asa_keywordId"), QStringLiteral("12323222")},
        {QStringLiteral("asa_creativeSetId"), QStringLiteral("1234567")},
    };
    // Properties is a vector of pairs, so this checks the order and finds duplicates as well. The
    // JSON true arrives as "1", and numbers as plain decimal digits.
    EXPECT_EQ(properties, expected);
    ASSERT_EQ(server.requestHeads().size(), 1);
    const QString head = server.requestHeads().first();
    // The space after the path marks its end in the request line, so a longer path would not
    // match.
    EXPECT_TRUE(head.startsWith(QStringLiteral("POST /api/v1/ "))) << head.toStdString();
    // The leading line break ties the match to the start of a header line, and case is ignored
    // because HTTP header names have none.
    EXPECT_TRUE(head.contains(QStringLiteral("\r\ncontent-type: text/plain"), Qt::CaseInsensitive))
        << head.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("\r\ncontent-length: 21"), Qt::CaseInsensitive))
        << "the token's bytes are the body";
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().first().contains(QStringLiteral("Search Ads attribution info: {")));
    // The token is posted to the service but must stay out of the log.
    EXPECT_FALSE(console.lines().first().contains(QStringLiteral("token-of-this-install")));
}

// One answer of the service and the exact properties it must lead to, in order; an empty list
// means that nothing may be set.
struct AnswerCase {
    const char* what;
    QByteArray status;
    QByteArray body;
    Properties expected;
};

class SearchAdsAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(SearchAdsAnswerTest, SetsThePresentWellTypedProperties) {
    const AnswerCase& answer = GetParam();
    LocalHttpServer server(answer.status, answer.body);
    EXPECT_EQ(attribute(TokenSource(), server.url()), answer.expected);
}

// A key that is absent or has the wrong type is skipped without affecting the others, while
// attribution false still gives "0". Numbers must be whole: 1.5 is skipped, 9.0 gives "9" and -4
// stays "-4", but the string "7" is not converted. The HTTP status doesn't decide anything: the
// 500 answer still gives orgId 5. The top level must be a single object, so an array around a
// record sets nothing, and text after the first object discards that object's 5 too.
const AnswerCase answerCases[] = {
    {"no keywordId",
     "200 OK",
     R"({"attribution": false, "orgId": 7, "campaignId": 8, "conversionType": "Redownload",
         "clickDate": "2024-01-02T03:04Z", "adGroupId": 9, "countryOrRegion": "DE",
         "creativeSetId": 10})",
     {{QStringLiteral("asa_attribution"), QStringLiteral("0")},
      {QStringLiteral("asa_orgId"), QStringLiteral("7")},
      {QStringLiteral("asa_campaignId"), QStringLiteral("8")},
      {QStringLiteral("asa_conversionType"), QStringLiteral("Redownload")},
      {QStringLiteral("asa_clickDate"), QStringLiteral("2024-01-02T03:04Z")},
      {QStringLiteral("asa_adGroupId"), QStringLiteral("9")},
      {QStringLiteral("asa_countryOrRegion"), QStringLiteral("DE")},
      {QStringLiteral("asa_creativeSetId"), QStringLiteral("10")}}},
    {"wrong types skip only their keys",
     "200 OK",
     R"({"attribution": "true", "orgId": "7", "campaignId": 1.5, "conversionType": 3,
         "clickDate": null, "adGroupId": 9.0, "countryOrRegion": ["US"], "keywordId": {},
         "creativeSetId": -4})",
     {{QStringLiteral("asa_adGroupId"), QStringLiteral("9")},
      {QStringLiteral("asa_creativeSetId"), QStringLiteral("-4")}}},
    {"an error status with a record is still read",
     "500 Internal Server Error",
     R"({"orgId": 5})",
     {{QStringLiteral("asa_orgId"), QStringLiteral("5")}}},
    {"an array", "200 OK", R"([{"orgId": 5}])", {}},
    {"a bare number", "200 OK", "42", {}},
    {"a bare string", "200 OK", R"("orgId")", {}},
    {"not JSON", "200 OK", R"({"orgId": 5)", {}},
    {"two values", "200 OK", R"({"orgId": 5}, {"orgId": 6})", {}},
    {"empty", "404 Not Found", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Answers, SearchAdsAnswerTest, testing::ValuesIn(answerCases),
                         [](const testing::TestParamInfo<AnswerCase>& param) {
                             // GoogleTest allows no spaces in parameterized test names, so the
                             // index is used instead of the description: case0 to case8.
                             return "case" + std::to_string(param.index);
                         });

// Both failures must still run the callback, since attribute() waits for it. Each block has its
// own ConsoleCapture, so the count of one line holds for that failure alone.
TEST(SearchAdsAttributionTest, FailuresAreOnlyLogged) {
    {
        SCOPED_TRACE("no server");
        const ConsoleCapture console;
        EXPECT_TRUE(attribute(TokenSource(), LocalHttpServer::unreachableUrl()).empty());
        ASSERT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(console.lines().first().contains(
            QStringLiteral("Search Ads attribution request failed: ")));
    }
    {
        SCOPED_TRACE("no token");
        // The server would answer with a full record, so an empty result together with no request
        // shows that the attempt ended before posting.
        LocalHttpServer server("200 OK", fullRecord);
        const ConsoleCapture console;
        EXPECT_TRUE(attribute(DesktopAttributionTokenSource(), server.url()).empty());
        EXPECT_TRUE(server.requestLines().isEmpty()) << "nothing to post";
        ASSERT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(console.lines().first().contains(QStringLiteral(
            "Search Ads attribution not sent: no attribution token on this system")));
    }
}

} // namespace
