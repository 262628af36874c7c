// StyledText: rewriting ranges (inherited attributes, merged runs, one pass
// equal to replacing from the last to the first) and filling a QTextDocument.

#include "rendering/StyledText.h"
#include "rendering/UtilityFunctions.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Functions, not constants: fonts need the application, which main creates.
TextAttributes plain() {
    return {QGuiApplication::font(), QColor(Qt::black)};
}

// Sets only the font and leaves the other members unset, so a rewrite keeps the inherited colour
// and link. The font is replaced as a whole, not just its weight.
AttributeChange toBold() {
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return {.font = font};
}

// Sets only the link. Over bold text the result is "bold+link" with no colour part, as the
// foreground stays inherited.
AttributeChange toLink() {
    return {.link = QUrl(QStringLiteral("https://example.com"))};
}

// Reports weight, any colour other than plain()'s, and whether there is a link. Differences in
// font size or link target don't show in this text.
std::string describe(const TextAttributes& attributes) {
    std::string description = attributes.font.bold() ? "bold" : "plain";
    if (attributes.foreground != plain().foreground)
        description += "+" + attributes.foreground.name().toStdString();
    if (!attributes.link.isEmpty())
        description += "+link";
    return description;
}

// Each run reads as start+length and its looks: "2+2 bold" covers characters 2 and 3.
std::vector<std::string> describedRuns(const StyledText& styled) {
    std::vector<std::string> runs;
    for (const StyledText::Run& run : styled.runs())
        runs.push_back(std::to_string(run.start) + "+" + std::to_string(run.length) + " " +
                       describe(run.attributes));
    return runs;
}

// "abcdef" with "cd" bold.
StyledText abcdef() {
    StyledText styled(QStringLiteral("abcdef"), plain());
    // Replaces "cd" by itself, so only the attributes change. The last number is how many of the
    // inserted characters, counted from the first, take the change; here it is both.
    styled.rewrite({{2, 2, QStringLiteral("cd"), toBold(), 2}});
    return styled;
}

// A replacement with an empty change over zero characters, so the inserted text shows purely
// inherited attributes.
StyledText::Replacement replacing(qsizetype start, qsizetype length, const QString& text) {
    return {start, length, text, {}, 0};
}

} // namespace

TEST(StyledTextTest, InsertedTextTakesTheAttributesOfTheFirstReplacedCharacter) {
    struct Case {
        const char* name;
        QList<StyledText::Replacement> replacements;
        QString string;
        std::vector<std::string> runs;
    };
    // Positions refer to the text before the call, even with several replacements. In "several in
    // one pass", "a" goes, "c" at 2 becomes "CC" and "f" at 5 becomes "F", giving "bCCdeF"; "CC"
    // inherits bold from "c" and joins "d" in one run of 3. Removing everything leaves no runs,
    // not an empty one.
    const Case cases[] = {
        {"nothing to do", {}, QStringLiteral("abcdef"), {"0+2 plain", "2+2 bold", "4+2 plain"}},
        {"from a bold character on",
         {replacing(2, 3, QStringLiteral("XY"))},
         QStringLiteral("abXYf"),
         {"0+2 plain", "2+2 bold", "4+1 plain"}},
        {"from a plain character on",
         {replacing(1, 2, QStringLiteral("Z"))},
         QStringLiteral("aZdef"),
         {"0+2 plain", "2+1 bold", "3+2 plain"}},
        {"insertion takes the character before",
         {replacing(4, 0, QStringLiteral("Q"))},
         QStringLiteral("abcdQef"),
         {"0+2 plain", "2+3 bold", "5+2 plain"}},
        {"insertion at the start takes the character after",
         {replacing(0, 0, QStringLiteral("Q"))},
         QStringLiteral("Qabcdef"),
         {"0+3 plain", "3+2 bold", "5+2 plain"}},
        {"insertion at the end",
         {replacing(6, 0, QStringLiteral("Q"))},
         QStringLiteral("abcdefQ"),
         {"0+2 plain", "2+2 bold", "4+3 plain"}},
        {"equal neighbours merge",
         {{2, 2, QStringLiteral("cd"), {.font = plain().font}, 2}},
         QStringLiteral("abcdef"),
         {"0+6 plain"}},
        {"change over the first characters only",
         {{2, 2, QStringLiteral("Hi\n"), toLink(), 2}},
         QStringLiteral("abHi\nef"),
         {"0+2 plain", "2+2 bold+link", "4+1 bold", "5+2 plain"}},
        {"several in one pass",
         {replacing(0, 1, QString()), replacing(2, 1, QStringLiteral("CC")),
          replacing(5, 1, QStringLiteral("F"))},
         QStringLiteral("bCCdeF"),
         {"0+1 plain", "1+3 bold", "4+2 plain"}},
        {"everything removed", {replacing(0, 6, QString())}, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new text, so no rewrite carries over into the next.
        StyledText styled = abcdef();
        styled.rewrite(c.replacements);
        EXPECT_EQ(styled.string(), c.string);
        EXPECT_EQ(describedRuns(styled), c.runs);
    }
}

// Random texts and replacements: the one-pass rewrite gives what replacing
// one at a time from the last to the first gives, and attributesAt agrees
// with the runs.
TEST(StyledTextTest, OnePassRewriteEqualsReplacingFromTheLast) {
    // A constant seed repeats the same sequence on each run, so a failing round can be reproduced
    // with the same standard library.
    std::mt19937 random(20240521);
    // Gives 0 to bound - 1. bound must be at least 1, which is why callers add 1 to a maximum that
    // may be zero.
    const auto below = [&random](qsizetype bound) {
        return std::uniform_int_distribution<qsizetype>(0, bound - 1)(random);
    };
    // The empty change and the return to the plain font make equal neighbours likely, so merging
    // is exercised as well.
    const AttributeChange changes[] = {
        {}, toBold(), toLink(), {.foreground = QColor(Qt::red)}, {.font = plain().font}};
    const auto randomText = [&below](qsizetype maxLength) {
        QString text;
        for (qsizetype i = below(maxLength + 1); i > 0; --i)
            text += QChar(static_cast<char16_t>(u'a' + below(26)));
        return text;
    };
    // Builds replacements in ascending order without overlap. After each one, at moves past the
    // replaced range and at least one character more, so an untouched character lies between any
    // two. at may equal size, which gives an insertion at the end.
    const auto randomReplacements = [&](qsizetype size) {
        QList<StyledText::Replacement> replacements;
        for (qsizetype at = below(4); at <= size; at += 1 + below(5)) {
            // Never reaches past the end: with size 10 and at 8 the bound is min(4, 2) + 1 = 3, so
            // the length is 0, 1 or 2.
            const qsizetype length = below(std::min<qsizetype>(4, size - at) + 1);
            if (length == 0 && at == 0)
                continue; // an insertion at the start is checked on its own above
            const QString text = randomText(4);
            // The last value runs from 0 to the text's full length, so the change may cover none,
            // some or all of the inserted characters.
            replacements.append(
                {at, length, text, changes[below(std::size(changes))], below(text.size() + 1)});
            at += length;
        }
        return replacements;
    };
    for (int round = 0; round < 300; ++round) {
        StyledText styled(randomText(30), plain());
        // This first rewrite gives the text mixed attributes. With a single plain run, inheriting
        // from the wrong character would go unnoticed.
        styled.rewrite(randomReplacements(styled.string().size()));
        // Drawn from the size after the first rewrite, which may have changed the length.
        const QList<StyledText::Replacement> replacements =
            randomReplacements(styled.string().size());
        StyledText oneByOne = styled;
        // Going backwards keeps the remaining positions valid, since a change of length shifts
        // only what follows it. Going forwards, removing character 0 of "abcdef" would make
        // position 2 mean "d" instead of "c".
        for (auto replacement = replacements.crbegin(); replacement != replacements.crend();
             ++replacement)
            oneByOne.rewrite({*replacement});
        styled.rewrite(replacements);

        ASSERT_EQ(styled.string(), oneByOne.string()) << "round " << round;
        ASSERT_EQ(styled.runs(), oneByOne.runs()) << "round " << round;
        for (const StyledText::Run& run : styled.runs()) {
            ASSERT_GT(run.length, 0);
            for (qsizetype at = run.start; at < run.start + run.length; ++at)
                ASSERT_EQ(styled.attributesAt(at), run.attributes) << "round " << round;
        }
    }
}

TEST(StyledTextTest, FillsADocumentWithTheSameTextAndFormats) {
    // Differs from black, so text left in a default colour can't pass for correctly filled text.
    const QColor textColor(0x20, 0x30, 0x40);
    const StyledText styled = UtilityFunctions::formattedAttributedText(
        QStringLiteral("Intro\n\n## Title 🚀\nSee [Docs 🌍](https://example.com/x?q=1) and "
                       "**bold**.\n---\nLast"),
        textColor);
    QTextDocument document;
    // Existing content shows that applyTo replaces the document's text instead of adding to it.
    document.setPlainText(QStringLiteral("old content"));
    styled.applyTo(document);

    EXPECT_EQ(document.toPlainText(), styled.string());
    // Each newline separates two blocks, so n newlines give n + 1 blocks.
    EXPECT_EQ(document.blockCount(), styled.string().count(u'\n') + 1);
    // A cursor reports the format of the character before it, hence the + 1. String and document
    // positions both count UTF-16 units, so a run's indices can be used directly, emoji included.
    const auto formatAt = [&document](qsizetype position) {
        QTextCursor cursor(&document);
        cursor.setPosition(static_cast<int>(position) + 1);
        return cursor.charFormat();
    };
    for (const StyledText::Run& run : styled.runs()) {
        for (qsizetype at = run.start; at < run.start + run.length; ++at) {
            // Past a newline the cursor stands at the start of a block, where Qt reports the
            // format of the following character if there is one, so the newline's own format can't
            // be read this way.
            if (styled.string().at(at) == u'\n')
                continue;
            SCOPED_TRACE(at);
            const QTextCharFormat format = formatAt(at);
            QFont font = run.attributes.font; // a format's font carries its underline
            font.setUnderline(run.attributes.underlineStyle != 0);
            EXPECT_EQ(format.font(), font);
            EXPECT_EQ(format.foreground().color(), run.attributes.foreground);
            EXPECT_EQ(format.isAnchor(), !run.attributes.link.isEmpty());
            // Text without a link has an empty anchorHref, which gives an empty QUrl equal to the
            // run's empty link.
            EXPECT_EQ(QUrl(format.anchorHref()), run.attributes.link);
            EXPECT_EQ(format.underlineStyle(), run.attributes.underlineStyle == 1
                                                   ? QTextCharFormat::SingleUnderline
                                                   : QTextCharFormat::NoUnderline);
        }
    }

    // The samples that matter, read from the document alone.
    const QString text = styled.string();
    const QTextCharFormat heading = formatAt(text.indexOf(u"Title"));
    EXPECT_TRUE(heading.font().bold());
    EXPECT_EQ(heading.font().pixelSize(), 22);
    const QTextCharFormat link = formatAt(text.indexOf(u"🌍") + 1); // the emoji's second half
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.com/x?q=1"));
    // The link has its own colour, not the textColor passed in.
    EXPECT_EQ(link.foreground().color(), QColor(0x00, 0x7A, 0xFF));
    const QTextCharFormat bold = formatAt(text.indexOf(u"bold"));
    EXPECT_TRUE(bold.font().bold());
    // Bold text keeps the application font's size, unlike the heading with its 22 pixels.
    EXPECT_EQ(bold.font().pointSizeF(), QGuiApplication::font().pointSizeF());
    // Text after the heading, link, bold and rule is back in the passed colour.
    EXPECT_EQ(formatAt(text.indexOf(u"Last")).foreground().color(), textColor);
}
