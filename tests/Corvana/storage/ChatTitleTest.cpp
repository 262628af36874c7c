// The title derived from a chat's first exchange.

#include "storage/ChatTitle.h"

#include <gtest/gtest.h>

namespace {
// With a text of several code units that reads as one character, count is the number of visible
// characters, not the length of the resulting QString.
QString repeated(const QString& text, int count) {
    return text.repeated(count);
}
} // namespace

TEST(ChatTitleTest, DerivesTheTitleFromRequestAndResponse) {
    struct Case {
        const char* name;
        QString request;
        QString response;
        QString expected;
    };
    // Three emoji joined by two zero-width joiners: 3 × 2 + 2 = 8 UTF-16 units that are seen as
    // one character. Counting units would put 19 of them at 152, far over the limit for joining.
    const QString family = QStringLiteral("👨‍👩‍👧");
    // A plain e followed by a combining acute accent, two code units for one visible character. It
    // is spelled with an escape so that an editor cannot merge it into a single é.
    const QString decomposedE = QStringLiteral("e\u0301");
    // Requests of up to 19 characters are joined with the answer, and 20 is the first length that
    // stands alone. A lone request is cut at 42 characters, an answer at 28. In the first case
    // character 28 falls inside "and", so the answer ends at "lovely,". In the photosynthesis case
    // the first 42 characters end exactly after "in", yet that word is dropped too, because the
    // cut goes back to the last blank within them. Text without a blank is cut at the limit
    // itself.
    const Case cases[] = {
        {"short request joined with the first line of the answer, markup removed",
         QStringLiteral("Plan a day"),
         QStringLiteral("**Rome in spring** is lovely, and the weather is mild.\nSecond line"),
         QStringLiteral("Plan a day — Rome in spring is lovely,")},
        {"longer request alone", QStringLiteral("Explain the rules of chess now"),
         QStringLiteral("Sure."), QStringLiteral("Explain the rules of chess now")},
        {"20 characters are too many to join", QStringLiteral("Twenty characters!!!"),
         QStringLiteral("Answer"), QStringLiteral("Twenty characters!!!")},
        {"short request, unusable answer", QStringLiteral("Hello"), QStringLiteral("!"),
         QStringLiteral("Hello")},
        {"nothing usable", QStringLiteral("a"), QString(), QStringLiteral("Start New Chat")},
        {"only white space", QStringLiteral(" \n\t "), QStringLiteral("  \n "),
         QStringLiteral("Start New Chat")},
        {"one-character request gives the cleaned answer", QStringLiteral("a"),
         QStringLiteral("# Heading *one*\nmore"), QStringLiteral("Heading one")},
        {"answer starting with blank lines", QStringLiteral("?"),
         QStringLiteral("\n\n  First real line\nnext"), QStringLiteral("First real line")},
        {"links and bracket characters become blanks", QStringLiteral("x"),
         QStringLiteral("See https://example.com/a?b=c for [the details](x) `code`"),
         QStringLiteral("See for the details x code")},
        {"request cut to whole words, even when the cut falls on a word end",
         QStringLiteral("Please explain how photosynthesis works in desert plants today"),
         QString(), QStringLiteral("Please explain how photosynthesis works")},
        {"request without blanks cut to 42 characters", repeated(QStringLiteral("a"), 50),
         QString(), repeated(QStringLiteral("a"), 42)},
        {"only the first line, line feed after a carriage return",
         QStringLiteral("  Hello there \r\n second line"), QString(),
         QStringLiteral("Hello there")},
        {"Unicode white space collapses to one blank",
         QStringLiteral("Hi\t\u00A0\u2003you\u3000 there"), QString(),
         QStringLiteral("Hi you there")},
        {"answer cut to 28 characters at its last blank", QStringLiteral("1"),
         QStringLiteral("The quick brown fox jumps over the lazy dog"),
         QStringLiteral("The quick brown fox jumps")},
        // Lengths count what the reader sees as one character.
        {"19 emoji sequences count as 19 characters", repeated(family, 19),
         QStringLiteral("Nice family"), repeated(family, 19) + QStringLiteral(" — Nice family")},
        {"19 letters with combining accents count as 19", repeated(decomposedE, 19),
         QStringLiteral("Accents"), repeated(decomposedE, 19) + QStringLiteral(" — Accents")},
        {"a cut never splits a letter from its accent", QStringLiteral("a"),
         repeated(decomposedE, 30), repeated(decomposedE, 28)},
        {"a cut never splits an emoji sequence", repeated(family, 50), QString(),
         repeated(family, 42)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The streamed text shows the actual title as UTF-8, which keeps a failure readable for
        // the emoji and accent cases.
        EXPECT_EQ(titleFromFirstExchange(c.request, c.response), c.expected)
            << titleFromFirstExchange(c.request, c.response).toStdString();
    }
}
