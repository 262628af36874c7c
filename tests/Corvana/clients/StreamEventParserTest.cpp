// The answer-stream parser on its own: which events count, what they yield,
// that any cutting of the stream into chunks gives the same result, characters
// cut between chunks, and the size limit of one event.

#include "clients/StreamEventParser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a whole stream yields, in a form that can be compared between different cuttings. Text is
// kept as one string because its split into passes depends on the chunks, while pictures and end
// markers keep their order.
struct Outcome {
    QString text;
    QStringList outputs; // "image:<picture>" and "done:<text>|<response id>", in order
    std::optional<QString> responseId;
    bool failed = false;
};

// All chunks go through one parser, so unfinished events and characters carry over from one call
// to the next.
Outcome parse(const std::vector<QByteArray>& chunks) {
    StreamEventParser parser;
    Outcome outcome;
    for (const QByteArray& chunk : chunks) {
        const StreamEventParser::Pass pass = parser.feed(chunk);
        for (const StreamEventParser::Output& output : pass.outputs) {
            if (const auto* image = std::get_if<StreamEventParser::GeneratedImage>(&output)) {
                outcome.outputs << QStringLiteral("image:") + image->picture;
            } else {
                // An output that is not a picture has to be a completion; std::get throws if a
                // further alternative is ever added and turns up here.
                const auto& done = std::get<StreamEventParser::Completion>(output);
                outcome.outputs << QStringLiteral("done:") + done.text + QLatin1Char('|') +
                                       done.responseId.value_or(QStringLiteral("-"));
            }
        }
        // The parser reports an oversize event only in the pass that detects it and false
        // afterwards, so the flags have to be combined rather than overwritten.
        outcome.failed = outcome.failed || pass.eventTooLarge;
    }
    outcome.text = parser.accumulatedText();
    outcome.responseId = parser.lastResponseId();
    return outcome;
}

// The piece goes into the JSON unescaped, so a caller must write quotes and line feeds as JSON
// escapes. The two line feeds at the end close the event; chopped(2) removes them and leaves it
// unfinished.
QByteArray textEvent(const QByteArray& piece) {
    return R"(data: {"choices":[{"delta":{"content":")" + piece + R"("}}]})" + "\n\n";
}

// A stream with every kind of event, multi-byte characters and a CR before a
// separator.
const QByteArray mixedStream =
    textEvent("Grüße ") + "  \n data: {\"choices\":[{\"delta\":{\"content\":\"aus 🌍\"}}]}\n\n" +
    "data: not json\n\n" + "event: message\n" + textEvent("ignored") +
    R"(data: {"choices":[{"delta":{"generated_image":"iVBOR"}}]})" + "\r\n\n" +
    R"(data: {"response_id":"resp_1","choices":[{"delta":{"content":"x"}}]})" + "\n\n" +
    "data: [DONE]\n\n" + textEvent("!") + textEvent("tail without separator").chopped(2);

} // namespace

TEST(StreamEventParserTest, EveryCuttingOfTheStreamGivesTheSameResult) {
    const Outcome whole = parse({mixedStream});
    // Three pieces count: "Grüße ", "aus 🌍" and "!". The "ignored" event starts with another field
    // line, "x" shares its event with a response id, and the tail has no separator.
    EXPECT_EQ(whole.text, QStringLiteral("Grüße aus 🌍!"));
    // The end marker carries the text as it stood at that moment, so the "!" that follows it is
    // missing here although it is part of the final text.
    EXPECT_EQ(whole.outputs, QStringList({QStringLiteral("image:iVBOR"),
                                          QStringLiteral("done:Grüße aus 🌍|resp_1")}));
    EXPECT_EQ(whole.responseId, QStringLiteral("resp_1"));
    EXPECT_FALSE(whole.failed);

    // Two chunks cut at every position, inside separators, prefixes and characters.
    for (qsizetype cut = 1; cut < mixedStream.size(); ++cut) {
        // The cut runs from 1 to size - 1, so neither half is empty. ASSERT stops at the first bad
        // position instead of reporting thousands.
        const Outcome split = parse({mixedStream.left(cut), mixedStream.mid(cut)});
        ASSERT_EQ(split.text, whole.text) << "cut at " << cut;
        ASSERT_EQ(split.outputs, whole.outputs) << "cut at " << cut;
    }
    // Single bytes are the finest cutting: every separator, prefix and multi-byte character is
    // spread over several calls.
    std::vector<QByteArray> bytes;
    for (const char byte : mixedStream)
        bytes.emplace_back(1, byte);
    const Outcome byByte = parse(bytes);
    EXPECT_EQ(byByte.text, whole.text);
    EXPECT_EQ(byByte.outputs, whole.outputs);
}

// An event counts if, after trimming, it begins with "data: " including the blank. Trimming also
// explains why "data: [DONE] " still ends the answer in the row of payloads that are not objects.
TEST(StreamEventParserTest, EventsAreReadByTheirDataLineOnly) {
    const struct {
        const char* name;
        QByteArray stream;
        QString text;
        QStringList outputs;
        // No value means that no usable id was seen. An id of the number 5 is such a case: it is
        // passed over and the choices of the same event are still read.
        std::optional<QString> responseId;
    } cases[] = {
        {"blanks and line feeds before the data line",
         " \n\t" + textEvent("a"),
         QStringLiteral("a"),
         {},
         std::nullopt},
        {"Unicode spaces at both ends",
         "\xC2\xA0" + textEvent("a").chopped(2) + "\xE2\x80\xA8\n\n",
         QStringLiteral("a"),
         {},
         std::nullopt},
        {"data: without its blank",
         R"(data:{"choices":[{"delta":{"content":"a"}}]})"
         "\n\n",
         QString(),
         {},
         std::nullopt},
        {"a field line before the data line",
         "id: 7\n" + textEvent("a"),
         QString(),
         {},
         std::nullopt},
        {"payloads that are not JSON objects",
         "data: [1]\n\ndata: \"a\"\n\ndata: {\"choices\":\n\ndata: [DONE] \n\n",
         QString(),
         {QStringLiteral("done:|-")},
         std::nullopt},
        {"members missing or of another type",
         R"(data: {"choices":[]})"
         "\n\n"
         R"(data: {"choices":[{"message":{"content":"a"}}]})"
         "\n\n"
         R"(data: {"choices":[{"delta":"a"}]})"
         "\n\n"
         R"(data: {"choices":[{"delta":{"content":7,"generated_image":null}}]})"
         "\n\n"
         R"(data: {"choices":{"delta":{"content":"a"}}})"
         "\n\n",
         QString(),
         {},
         std::nullopt},
        {"only the first choice counts",
         R"(data: {"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})"
         "\n\n",
         QStringLiteral("a"),
         {},
         std::nullopt},
        {"text and a picture in one delta",
         R"(data: {"choices":[{"delta":{"content":"a","generated_image":"P"}}]})"
         "\n\n",
         QStringLiteral("a"),
         {QStringLiteral("image:P")},
         std::nullopt},
        {"a response id that is not text leaves the choices to be read",
         R"(data: {"response_id":5,"choices":[{"delta":{"content":"a"}}]})"
         "\n\n",
         QStringLiteral("a"),
         {},
         std::nullopt},
        {"the last response id wins; end markers carry the state of their moment",
         R"(data: {"response_id":"r1"})"
         "\n\ndata: [DONE]\n\n" +
             textEvent("a") +
             R"(data: {"response_id":"r2"})"
             "\n\ndata: [DONE]\n\n",
         QStringLiteral("a"),
         {QStringLiteral("done:|r1"), QStringLiteral("done:a|r2")},
         QStringLiteral("r2")},
        {"escapes in JSON text",
         textEvent(R"(line\nbreak \"q\" \u00e9)"),
         QStringLiteral("line\nbreak \"q\" é"),
         {},
         std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = parse({row.stream});
        EXPECT_EQ(outcome.text, row.text);
        EXPECT_EQ(outcome.outputs, row.outputs);
        EXPECT_EQ(outcome.responseId, row.responseId);
    }
}

TEST(StreamEventParserTest, CharactersCutBetweenChunksWaitAndChunksThatAreNotUtf8AreSkipped) {
    const QByteArray event = textEvent("€😀"); // 3- and 4-byte characters
    // The first row cuts relative to this position. "€" takes 3 bytes, so euro + 3 is where "😀"
    // begins; its first three bytes come as chunks of their own and the fourth with the rest of
    // the event.
    const qsizetype euro = event.indexOf("\xE2\x82\xAC");
    const struct {
        const char* name;
        std::vector<QByteArray> chunks;
        // Bytes that are not valid UTF-8 cost the chunk they are found in, but not the text before
        // or the chunks after. In the stray byte row "a" and "b" survive and "lost" does not.
        QString text;
    } cases[] = {
        {"a 4-byte character in four chunks",
         {event.left(euro + 3), event.mid(euro + 3, 1), event.mid(euro + 4, 1),
          event.mid(euro + 5, 1), event.mid(euro + 6)},
         QStringLiteral("€😀")},
        {"a stray continuation byte skips its chunk only",
         {textEvent("a"), "\x80" + textEvent("lost"), textEvent("b")},
         QStringLiteral("ab")},
        {"a cut character that the next chunk does not continue",
         {textEvent("a") + "\xE2\x82", "X" + textEvent("lost"), textEvent("b")},
         QStringLiteral("ab")},
        {"an overlong form", {textEvent("a"), "\xC0\xAF" + textEvent("lost")}, QStringLiteral("a")},
        {"an encoded surrogate", {textEvent("\xED\xA0\x80"), textEvent("b")}, QStringLiteral("b")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse(row.chunks).text, row.text);
    }
}

TEST(StreamEventParserTest, AnEventOverTheLimitFailsTheTurnAndNothingAfterItCounts) {
    constexpr qsizetype limit = StreamEventParser::maxEventBytes;
    // An accepted event padded with blanks to exactly n bytes.
    const auto eventOfSize = [](qsizetype n, const QByteArray& piece) -> QByteArray {
        // Without its separator the event can be padded at the end. The blanks are trimmed before
        // parsing, so they count towards the size but don't change the text. n must be at least
        // the size of the unpadded event.
        QByteArray event = textEvent(piece).chopped(2);
        return event + QByteArray(n - event.size(), ' ');
    };
    const QByteArray atLimit = eventOfSize(limit, "fits");
    const QByteArray overLimit = eventOfSize(limit + 1, "too big");
    const struct {
        const char* name;
        std::vector<QByteArray> chunks;
        bool failed;
        // Text from before the failure stays, as in the last row, where "a" is kept. The limit
        // applies to each event and not to a chunk, so two events of exactly the limit pass
        // together in one chunk.
        QString text;
    } cases[] = {
        {"an event of exactly the limit",
         {atLimit + "\n\n", textEvent("!")},
         false,
         QStringLiteral("fits!")},
        {"many events that together pass the limit, in one chunk",
         {atLimit + "\n\n" + atLimit + "\n\n"},
         false,
         QStringLiteral("fitsfits")},
        {"one byte over, whole in one chunk",
         {overLimit + "\n\n" + textEvent("after")},
         true,
         QString()},
        {"one byte over, still without its separator",
         {textEvent("a") + overLimit.left(limit / 2), overLimit.mid(limit / 2),
          "\n\n" + textEvent("after")},
         true,
         QStringLiteral("a")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = parse(row.chunks);
        EXPECT_EQ(outcome.failed, row.failed);
        EXPECT_EQ(outcome.text, row.text);
    }

    // The limit is checked before the bytes are kept: the chunk that would pass it fails.
    StreamEventParser parser;
    // Exactly the limit without a separator is still accepted, since the event could end there.
    // The single byte in the next call takes it over.
    EXPECT_FALSE(parser.feed(overLimit.left(limit)).eventTooLarge);
    EXPECT_TRUE(parser.feed(overLimit.mid(limit)).eventTooLarge);
    EXPECT_TRUE(parser.hasFailed());
    // The separator arrives only now, but the failure is final: it is not reported a second time,
    // and neither the big event nor "later" adds any text.
    EXPECT_FALSE(parser.feed(QByteArray(QByteArray("\n\n") + textEvent("later"))).eventTooLarge);
    EXPECT_TRUE(parser.accumulatedText().isEmpty());
}
