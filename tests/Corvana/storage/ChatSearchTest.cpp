// Searching every chat: case and accents ignored both ways, answers searched
// as displayed (formulas as symbols, no Markdown markers), the order of the
// results, the shown line and the match's place in it, and the index
// following the store's changes.

#include "storage/ChatSearch.h"
#include "StoreContents.h"
#include "platform/DefaultsStore.h"
#include "storage/ChatStore.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup. QString lives in the global
// namespace, so the function has to stay there too: inside the unnamed namespace below, the lookup
// would pass over it and failures would not print as readable text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Field = ChatSearch::Field;

QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}

// Stands for a message that is not a favourite and has no pictures and no response id; an empty
// response marks a question without an answer.
ChatMessage message(std::int64_t id, const char16_t* request, const char16_t* response) {
    return ChatMessage{id,           text(request), text(response), false,
                       std::nullopt, std::nullopt,  std::nullopt};
}

// Each dated chat in these tests is placed at an offset from this moment (60, 120 or 300 seconds
// later), so the newest-first order never depends on the clock or time zone of the machine.
const QDateTime early(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc());

// Three chats: "Math" is the newest, "Trip to Paris" older, the third has
// no time and no title.
std::vector<Chat> fixtureChats() {
    // The newest chat sits in the middle, so results that put chat 2 before chat 1 can only come
    // from comparing times, not from the stored order.
    return {
        Chat{1,
             text(u"system"),
             {message(10, u"Where is a good café?",
                      u"Try **Café de Flore** on the left bank.\nIt is old."),
              message(11, u"And in the evening?", u"## Dinner\nA bistro near Saint-Germain.")},
             early,
             text(u"Trip to Paris"),
             std::nullopt},
        Chat{2,
             text(u"system"),
             {message(20, u"What is the sum of the angles?",
                      u"It is $\\alpha + \\beta + \\gamma = \\pi$."),
              message(21, u"STRASSE oder Straße?", u"")},
             early.addSecs(60),
             text(u"Math"),
             std::nullopt},
        Chat{3,
             text(u"system"),
             {message(30, u"cafe LATTE recipe", u"   Steam the milk, then pour over espresso.   "),
              // "é" as "e" and a combining acute accent.
              message(31, u"Un cafe\u0301 noir", u"Bien s\u00FBr.")},
             std::nullopt,
             std::nullopt,
             std::nullopt},
    };
}

// A result as the tests read it: the matched text is the part of the shown
// line that the range points at.
struct Found {
    std::int64_t chatId;
    std::optional<std::int64_t> messageId;
    Field field;
    QString line;
    QString matched;
    bool operator==(const Found&) const = default;
    // As a friend defined in the class, it is found by argument-dependent lookup when GoogleTest
    // prints a mismatch, even inside the vectors compared below.
    friend void PrintTo(const Found& found, std::ostream* out) {
        *out << found.chatId << "/"
             << (found.messageId ? std::to_string(*found.messageId) : std::string("title")) << "/"
             << static_cast<int>(found.field) << " " << found.line.toStdString() << " ["
             << found.matched.toStdString() << "]";
    }
};

// The range counts from the start of the shown line, not of the whole message. For "Trip to Paris"
// a start of 8 and a length of 5 give "Paris"; a wrong offset therefore turns up as wrong matched
// text.
std::vector<Found> found(const std::vector<ChatSearch::Result>& results) {
    std::vector<Found> all;
    for (const ChatSearch::Result& result : results)
        all.push_back({result.chatId, result.messageId, result.field, result.line,
                       result.line.mid(result.matchStart, result.matchLength)});
    return all;
}

class ChatSearchTest : public ::testing::Test {
protected:
    // The search object already exists when the chats arrive, so even the first query depends on
    // it seeing what was added to the store after its construction.
    void SetUp() override { addChats(store, fixtureChats()); }

    std::vector<Found> find(const QString& query) { return found(search.search(query)); }
    // Renames chat 2 "Café maths", adds chat 5 with "Iced latte?", removes chat 3.
    void changeTheStore();
    void expectTheChangesFound();

    // The order of these members matters: each is built from those above it, and destruction runs
    // the other way, so the search goes before its store and the folder is removed last.
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    ChatSearch search{store};
};

TEST_F(ChatSearchTest, FindsTheDisplayedTextIgnoringCaseAndAccents) {
    // A question and its answer are separate results, so message 10 appears twice. In message 31
    // the match covers five UTF-16 units for a four-letter query, because the combining accent
    // belongs to the matched text.
    const std::vector<Found> cafe = {
        {1, 10, Field::Question, text(u"Where is a good café?"), text(u"café")},
        {1, 10, Field::Answer, text(u"Try Café de Flore on the left bank."), text(u"Café")},
        {3, 30, Field::Question, text(u"cafe LATTE recipe"), text(u"cafe")},
        {3, 31, Field::Question, text(u"Un cafe\u0301 noir"), text(u"cafe\u0301")},
    };
    struct Case {
        const char* name;
        QString query;
        std::vector<Found> expected;
    };
    // Each row runs against the same fixture. In the sharp s row, the query folds to "straße", so
    // it skips "STRASSE" at 0 and matches the word at 13; folding to "ss" would have hit the first
    // word instead. A query of blanks gives no results rather than all of them.
    const Case cases[] = {
        {"plain letters find accented ones", text(u"cafe"), cafe},
        {"capitals with an accent", text(u"CAFÉ"), cafe},
        {"a decomposed accent in the query", text(u"Cafe\u0301"), cafe},
        {"blanks around the query are dropped", text(u"  cafe "), cafe},
        {"inside a formula, as its symbol",
         text(u"α + β"),
         {{2, 20, Field::Answer, text(u"It is $α + β + γ = π$."), text(u"α + β")}}},
        {"across bold markers",
         text(u"café de flore"),
         {{1, 10, Field::Answer, text(u"Try Café de Flore on the left bank."),
           text(u"Café de Flore")}}},
        {"a heading without its markers",
         text(u"dinner"),
         {{1, 11, Field::Answer, text(u"Dinner"), text(u"Dinner")}}},
        {"a title",
         text(u"paris"),
         {{1, std::nullopt, Field::Title, text(u"Trip to Paris"), text(u"Paris")}}},
        {"the line of the first match, newest chat first",
         text(u"it is"),
         {{2, 20, Field::Answer, text(u"It is $α + β + γ = π$."), text(u"It is")},
          {1, 10, Field::Answer, text(u"It is old."), text(u"It is")}}},
        {"a later line, trimmed",
         text(u"MILK"),
         {{3, 30, Field::Answer, text(u"Steam the milk, then pour over espresso."),
           text(u"milk")}}},
        {"sharp s: upper case folds to it",
         text(u"STRAẞE"),
         {{2, 21, Field::Question, text(u"STRASSE oder Straße?"), text(u"Straße")}}},
        {"no match", text(u"zebra"), {}},
        {"an empty query", text(u"   "), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.query), c.expected);
    }
}

TEST_F(ChatSearchTest, StopsAtTheLimit) {
    // Without a limit this query gives four results. The cut at two falls right after message 10,
    // so its question and its answer are what remains.
    const std::vector<ChatSearch::Result> two = search.search(text(u"cafe"), 2);
    ASSERT_EQ(two.size(), 2U);
    EXPECT_EQ(two.back().messageId, 10);
    EXPECT_EQ(two.back().field, Field::Answer);
}

TEST_F(ChatSearchTest, CutsALongLineAroundTheMatch) {
    // With 201 characters on each side of the six-letter match, the line has 408, and text must be
    // dropped at both ends.
    const QString before = QString(200, u'a') + u' ';
    const QString after = u' ' + QString(200, u'b');
    addChats(store, {Chat{4,
                          text(u"system"),
                          {ChatMessage{40,
                                       before + text(u"Needle") + after,
                                       {},
                                       false,
                                       std::nullopt,
                                       std::nullopt,
                                       std::nullopt}},
                          early.addSecs(120),
                          std::nullopt,
                          std::nullopt}});
    const std::vector<Found> results = find(text(u"needle"));
    ASSERT_EQ(results.size(), 1U);
    const QString& line = results.front().line;
    EXPECT_EQ(results.front().matched, text(u"Needle"));
    // The two extra characters are the ellipses, one for each cut end.
    EXPECT_LE(line.size(), ChatSearch::lineLength + 2);
    EXPECT_TRUE(line.startsWith(u'…') && line.endsWith(u'…')) << line.toStdString();
    EXPECT_TRUE(line.contains(text(u"a Needle b")));
}

// Once searched, or while prepared in the background, the index takes in
// every change before the next search.
TEST_F(ChatSearchTest, FollowsTheStoresChanges) {
    // The only hit is in chat 3, which the changes remove. If message 30 still turns up
    // afterwards, the index is stale.
    ASSERT_EQ(find(text(u"latte")).size(), 1U);
    changeTheStore();
    expectTheChangesFound();
}

TEST_F(ChatSearchTest, FollowsTheStoresChangesWhileItIsPrepared) {
    // Nothing waits for the preparation to end, so the changes that follow may arrive while it is
    // still running.
    search.prepare();
    changeTheStore();
    expectTheChangesFound();
}

void ChatSearchTest::changeTheStore() {
    store.renameChat(2, text(u"Café maths"));
    addChats(store, {Chat{5,
                          text(u"system"),
                          {message(50, u"Iced latte?", u"Yes.")},
                          early.addSecs(300),
                          std::nullopt,
                          std::nullopt}});
    store.discardChat(3);
}

void ChatSearchTest::expectTheChangesFound() {
    EXPECT_EQ(find(text(u"latte")),
              (std::vector<Found>{{5, 50, Field::Question, text(u"Iced latte?"), text(u"latte")}}));
    const std::vector<Found> cafe = find(text(u"cafe"));
    ASSERT_FALSE(cafe.empty());
    // Chat 5 is newer but has no "cafe", so the renamed chat 2 has to come first, ahead of the
    // older chat 1. Its old title had no match, so this hit needs the new one.
    EXPECT_EQ(cafe.front(),
              (Found{2, std::nullopt, Field::Title, text(u"Café maths"), text(u"Café")}));
}

} // namespace
