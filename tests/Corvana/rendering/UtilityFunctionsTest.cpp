// Answer text conversions: formulas made readable, the styled display text
// (checked run by run, positions in UTF-16 code units) and the speech text.

#include "rendering/UtilityFunctions.h"
#include "rendering/TextPattern.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The base colour handed to formattedAttributedText. describe() reports every other foreground as
// a difference, so this colour has to stay distinct from systemBlue, or a link's colour would no
// longer show in the expected runs.
const QColor textColor(0x20, 0x30, 0x40);
const QColor systemBlue(0x00, 0x7A, 0xFF);

// "body", "bold" (body size) or "h<pixel size>", then what differs from the
// base style: "+blue", "+underline", "+link:<url>".
std::string describe(const TextAttributes& attributes) {
    // The application font is the yardstick for "body" and for the size of "bold", so the expected
    // texts hold on any platform's default font. It has to be sized in points: QFont::pixelSize()
    // is -1 for such a font, and that is how bold body text is told from a heading below.
    const QFont body = QGuiApplication::font();
    const QFont& font = attributes.font;
    std::string description;
    // The order of the tests matters. A foreign family is reported first, then text that is not
    // bold, then a bold font with a pixel size, which is a heading: bold at 22 pixels gives "h22".
    // The "other-" results occur in no expected value, so a font that fits none of the known
    // styles fails its row with a telling text.
    if (font.family() != body.family())
        description = "other-family";
    else if (!font.bold())
        description = font == body ? "body" : "other-font";
    else if (font.pixelSize() > 0)
        description = "h" + std::to_string(font.pixelSize());
    else
        description = font.pointSizeF() == body.pointSizeF() ? "bold" : "other-bold";
    // Body text in the base colour adds nothing here. A colour that is neither the base nor
    // systemBlue is written as its hex name, so a failure shows which colour was set.
    if (attributes.foreground != textColor)
        description += attributes.foreground == systemBlue
                           ? "+blue"
                           : "+colour:" + attributes.foreground.name().toStdString();
    // The style's number is written out, so a different underline style fails as well as a missing
    // one. Links are expected with style 1.
    if (attributes.underlineStyle != 0)
        description += "+underline" + std::to_string(attributes.underlineStyle);
    if (!attributes.link.isEmpty())
        description += "+link:" + attributes.link.toString().toStdString();
    return description;
}

// Writes each run as "start+length style": "4+4 bold" covers units 4 to 7. Comparing the whole
// list also pins how runs are split, since neighbouring text of the same style is expected as one
// run: "label end" is "0+9 body" although "label" came out of link markup.
std::vector<std::string> describedRuns(const StyledText& styled) {
    std::vector<std::string> runs;
    for (const StyledText::Run& run : styled.runs())
        runs.push_back(std::to_string(run.start) + "+" + std::to_string(run.length) + " " +
                       describe(run.attributes));
    return runs;
}

// The style expected of a link in body text. Links inside bold text or a heading begin with "bold"
// or "h22" instead, so those rows spell out their style themselves.
std::string link(const std::string& url) {
    return "body+blue+underline1+link:" + url;
}

} // namespace

TEST(UtilityFunctionsTest, MakesFormulasReadable) {
    struct Case {
        const char* name;
        QString input;
        QString expected;
    };
    // Several rows pin the order and number of the rewriting steps. Six nested fractions need six
    // passes from the inside out; after five, "\frac{…}{7}" is left and the later brace removal
    // turns it into "\frac…7". Four pairs of bare braces lose three and keep one. Removing "\!"
    // from "\\!alpha" leaves "\alpha", which must not become a symbol afterwards. "\left|" becomes
    // "|" first, which completes a "\right|" for the next step.
    const Case cases[] = {
        {"nested fractions, innermost first", QStringLiteral("\\frac{\\frac{1}{2}}{3}"),
         QStringLiteral("((1/2)/3)")},
        {"six nested fractions: the outermost stays after five passes, its braces go",
         QStringLiteral("\\frac{\\frac{\\frac{\\frac{\\frac{\\frac{1}{2}}{3}}{4}}{5}}{6}}{7}"),
         QStringLiteral("\\frac(((((1/2)/3)/4)/5)/6)7")},
        {"superscript group", QStringLiteral("x^{2+1}"), QStringLiteral("x²⁺¹")},
        {"superscript group refused, then its braces dropped", QStringLiteral("e^{-x}"),
         QStringLiteral("e^-x")},
        {"single superscripts of digits and n only", QStringLiteral("x^2 + x^n + x^i"),
         QStringLiteral("x² + xⁿ + x^i")},
        {"subscript group", QStringLiteral("a_{12} + a_{xy} + a_1"),
         QStringLiteral("a₁₂ + a_xy + a_1")},
        {"escaped braces stay, backslashes too", QStringLiteral("\\{a\\}"),
         QStringLiteral("\\{a\\}")},
        {"bare braces: three passes at most", QStringLiteral("{{{{a}}}}"), QStringLiteral("{a}")},
        {"longer symbols before \\in", QStringLiteral("\\infty, \\int, \\in, \\notin"),
         QStringLiteral("∞, ∫, ∈, ∉")},
        {"a removed \\! makes no new command", QStringLiteral("\\\\!alpha"),
         QStringLiteral("\\alpha")},
        {"delimiter sizing in order: \\left| first, then \\right|",
         QStringLiteral("\\right\\left|"), QStringLiteral("|")},
        {"spacing commands", QStringLiteral("a\\quad b\\qquad c\\!d\\,e\\;f"),
         QStringLiteral("a   b     cd e f")},
        {"three or more line breaks become two; two stay",
         QStringLiteral("a\n\n\nb\n\n\n\n\nc\n\nd"), QStringLiteral("a\n\nb\n\nc\n\nd")},
        {"display formula on its own lines, spanning lines",
         QStringLiteral("Sum:\\[\n \\sum_{i=1}^{n} i \n\\]done"),
         QStringLiteral("Sum:\nΣ_i=1ⁿ i\ndone")},
        {"inline formula", QStringLiteral("so \\( a \\times b \\)."), QStringLiteral("so a × b.")},
        {"inline formula does not span lines", QStringLiteral("\\( a\nb \\)"),
         QStringLiteral("\\( a\nb \\)")},
        {"root, text and delimiters", QStringLiteral("\\sqrt{x^2}\\,\\text{kg} \\left( y \\right]"),
         QStringLiteral("√(x²) kg ( y ]")},
        {"bold text block becomes markdown bold", QStringLiteral("\\textbf{x}"),
         QStringLiteral("**x**")},
        {"plain text unchanged", QStringLiteral("Nothing to do 🌍 here."),
         QStringLiteral("Nothing to do 🌍 here.")},
    };
    for (const Case& c : cases) {
        // The row's name is added to any failure message. The check below is an EXPECT, so one
        // failing row does not hide the ones after it.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UtilityFunctions::convertLatexToReadableText(c.input), c.expected);
    }
}

// A fraction whose parts hold braces is written "a / b", each part in
// parentheses unless it is a plain term or one parenthesised group; a
// fraction without braces inside keeps the "(a/b)" form.
TEST(UtilityFunctionsTest, RewritesFractionsWithBracesInside) {
    struct Case {
        const char* name;
        QString input;
        QString expected;
    };
    // In "\frac{\frac{1}{2}}{\sqrt{3}}" the inner fraction becomes "(1/2)" first. That is one
    // parenthesised group and stays as it is, while "√(3)" is neither a group nor a plain term and
    // gets parentheses: "(1/2) / (√(3))". This form trims its parts; the "(a/b)" form keeps their
    // blanks. A fraction that is left alone still meets the later brace removal, which takes pairs
    // with content but leaves "{}" and an unpaired "{".
    const Case cases[] = {
        {"quadratic formula: root inside the numerator",
         QStringLiteral("\\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}"),
         QStringLiteral("(-b ± √(b² - 4ac)) / 2a")},
        {"inside an inline formula in a sentence",
         QStringLiteral("so \\(x = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}\\), done"),
         QStringLiteral("so x = (-b ± √(b²-4ac)) / 2a, done")},
        {"braces in the denominator; parts trimmed", QStringLiteral("\\frac{ 1 }{ x^{2} + 1 }"),
         QStringLiteral("1 / (x² + 1)")},
        {"a compound part without braces is parenthesised too",
         QStringLiteral("\\frac{\\sqrt{2}}{x+1}"), QStringLiteral("(√(2)) / (x+1)")},
        {"an inner fraction without braces is rewritten first and not wrapped again",
         QStringLiteral("\\frac{\\frac{1}{2}}{\\sqrt{3}}"), QStringLiteral("(1/2) / (√(3))")},
        {"an inner fraction with braces is rewritten first",
         QStringLiteral("\\frac{1}{\\frac{\\sqrt{2}}{2}}"), QStringLiteral("1 / ((√(2)) / 2)")},
        {"two fractions side by side", QStringLiteral("\\frac{\\sqrt{a}}{2} + \\frac{1}{3}"),
         QStringLiteral("(√(a)) / 2 + (1/3)")},
        {"fractions without braces inside keep their form, spaces included",
         QStringLiteral("\\frac{ a + b }{c}"), QStringLiteral("( a + b /c)")},
        {"an unclosed part is left alone", QStringLiteral("\\frac{\\sqrt{2}}{3"),
         QStringLiteral("\\frac√(2){3")},
        {"an empty part is left alone", QStringLiteral("\\frac{}{\\sqrt{2}}"),
         QStringLiteral("\\frac{}√(2)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UtilityFunctions::convertLatexToReadableText(c.input), c.expected);
    }
}

TEST(UtilityFunctionsTest, StylesLinksBoldHeadingsAndRules) {
    struct Case {
        const char* name;
        QString input;
        // The text after all markup is gone. The run positions count in this text and not in the
        // input.
        QString display;
        // The runs cover the display text from start to end without gaps, so their lengths add up
        // to its size in UTF-16 units. An emoji such as 🌍 counts as two: "🌍 Earth 🚀" is 2+1+5+1+2
        // = 11.
        std::vector<std::string> runs;
    };
    // Either kind of rule is drawn as fifteen box-drawing characters. "Above", a line break, the
    // rule, a line break and "Below" make 5+1+15+1+5 = 27 units, all in the body style.
    const QString rule = QString(15, QChar(0x2500));
    // A heading gets a line break of its own after its text, in the body style and in addition to
    // one already there. "### Three\nx" thus becomes "Three\n\nx", where the heading covers 0 to 4
    // and the body run 5 to 7. Before a heading, one of two line breaks is dropped. A rule needs a
    // line before it, so "---" at the very start stays text. Empty input gives no runs at all, not
    // one run of length 0.
    const Case cases[] = {
        {"plain text in the base style",
         QStringLiteral("Just text"),
         QStringLiteral("Just text"),
         {"0+9 body"}},
        {"link shows its label",
         QStringLiteral("See [Docs](https://example.com/a?b=1) now"),
         QStringLiteral("See Docs now"),
         {"0+4 body", "4+4 " + link("https://example.com/a?b=1"), "8+4 body"}},
        {"emoji label styled over its whole length",
         QStringLiteral("[🌍 Earth 🚀](https://earth.example)"),
         QStringLiteral("🌍 Earth 🚀"),
         {"0+11 " + link("https://earth.example")}},
        {"adjacent links",
         QStringLiteral("[a](https://a.example)[b](https://b.example)"),
         QStringLiteral("ab"),
         {"0+1 " + link("https://a.example"), "1+1 " + link("https://b.example")}},
        {"target that is not a URL is dropped",
         QStringLiteral("[label](not a url) end"),
         QStringLiteral("label end"),
         {"0+9 body"}},
        {"bold",
         QStringLiteral("a **bold** b"),
         QStringLiteral("a bold b"),
         {"0+2 body", "2+4 bold", "6+2 body"}},
        {"bold emoji",
         QStringLiteral("**😀 hi** x"),
         QStringLiteral("😀 hi x"),
         {"0+5 bold", "5+2 body"}},
        {"four asterisks disappear", QStringLiteral("x****y"), QStringLiteral("xy"), {"0+2 body"}},
        {"\\textbf becomes bold", QStringLiteral("\\textbf{x}"), QStringLiteral("x"), {"0+1 bold"}},
        // Bold markers and heading markers around a link keep the link.
        {"bold around a link",
         QStringLiteral("**[a](https://a.example)** b"),
         QStringLiteral("a b"),
         {"0+1 bold+blue+underline1+link:https://a.example", "1+2 body"}},
        {"heading holding a link",
         QStringLiteral("## See [docs](https://d.example) now"),
         QStringLiteral("See docs now\n"),
         {"0+4 h22", "4+4 h22+blue+underline1+link:https://d.example", "8+4 h22", "12+1 body"}},
        {"heading level 2",
         QStringLiteral("## Title"),
         QStringLiteral("Title\n"),
         {"0+5 h22", "5+1 body"}},
        {"heading level 3",
         QStringLiteral("### Three\nx"),
         QStringLiteral("Three\n\nx"),
         {"0+5 h20", "5+3 body"}},
        {"heading level 4",
         QStringLiteral("#### Four"),
         QStringLiteral("Four\n"),
         {"0+4 h18", "4+1 body"}},
        {"heading level 5",
         QStringLiteral("##### Five"),
         QStringLiteral("Five\n"),
         {"0+4 h17", "4+1 body"}},
        {"heading level 6",
         QStringLiteral("###### Six"),
         QStringLiteral("Six\n"),
         {"0+3 h17", "3+1 body"}},
        {"heading text trimmed, emoji styled in full",
         QStringLiteral("##   🚀 Launch  "),
         QStringLiteral("🚀 Launch\n"),
         {"0+9 h22", "9+1 body"}},
        {"single # is no heading",
         QStringLiteral("# Single"),
         QStringLiteral("# Single"),
         {"0+8 body"}},
        {"## without a blank is no heading",
         QStringLiteral("##Title"),
         QStringLiteral("##Title"),
         {"0+7 body"}},
        {"seven # are no heading",
         QStringLiteral("####### Seven"),
         QStringLiteral("####### Seven"),
         {"0+13 body"}},
        {"the blank line before a heading disappears",
         QStringLiteral("Intro\n\n## Title\nBody"),
         QStringLiteral("Intro\nTitle\n\nBody"),
         {"0+6 body", "6+5 h22", "11+6 body"}},
        {"rule of hyphens",
         QStringLiteral("Above\n---\nBelow"),
         QStringLiteral("Above\n") + rule + QStringLiteral("\nBelow"),
         {"0+27 body"}},
        {"rule of asterisks",
         QStringLiteral("A\n***\nB"),
         QStringLiteral("A\n") + rule + QStringLiteral("\nB"),
         {"0+19 body"}},
        {"hyphens on the first line are no rule",
         QStringLiteral("---\nBelow"),
         QStringLiteral("---\nBelow"),
         {"0+9 body"}},
        {"formulas are cleaned first",
         QStringLiteral("## Area \\(\\pi r^2\\)"),
         QStringLiteral("Area π r²\n"),
         {"0+9 h22", "9+1 body"}},
        {"empty text", QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gets the same colour that describe() compares with; another one would mark every plain
        // run as coloured.
        const StyledText styled = UtilityFunctions::formattedAttributedText(c.input, textColor);
        EXPECT_EQ(styled.string(), c.display);
        EXPECT_EQ(describedRuns(styled), c.runs);
    }
}

TEST(UtilityFunctionsTest, RemovesMarkupForSpeech) {
    struct Case {
        const char* name;
        QString input;
        QString expected;
    };
    // Speech text follows other heading rules than display text. A single "#" counts as a heading
    // marker here, and of seven "#" six are taken, which leaves "# Seven", where the display text
    // keeps all seven. A link gives its label even if its target is no URL. Formula cleaning comes
    // first because it can produce markup: "\textbf{x}" becomes "**x**", whose asterisks then go
    // like any others.
    const Case cases[] = {
        {"links become their labels, valid or not",
         QStringLiteral("[label](https://x.example) and [b](c d)"), QStringLiteral("label and b")},
        {"bold and italic markers go", QStringLiteral("**bold** and *italic*"),
         QStringLiteral("bold and italic")},
        {"heading markers of levels 1 to 6 go with their blanks",
         QStringLiteral("# One\n## Two\n######   Six\ntext"),
         QStringLiteral("One\nTwo\nSix\ntext")},
        {"a seventh # stays", QStringLiteral("####### Seven"), QStringLiteral("# Seven")},
        {"rules become one line break", QStringLiteral("a\n---\nb\n***\nc"),
         QStringLiteral("a\nb\nc")},
        {"formulas are cleaned first", QStringLiteral("\\textbf{x} is \\frac{1}{2}"),
         QStringLiteral("x is (1/2)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UtilityFunctions::plainTextForSpeech(c.input), c.expected);
    }
}

TEST(TextPatternTest, APatternThatDoesNotCompileLeavesTextUnchanged) {
    const TextPattern broken(QStringLiteral("(unclosed"));
    // The text contains the broken pattern literally, so falling back to a plain text search would
    // find something and fail the test.
    const QString text = QStringLiteral("(unclosed text");
    EXPECT_FALSE(broken.isValid());
    EXPECT_TRUE(broken.matches(text).isEmpty());
    EXPECT_EQ(broken.replaceAll(text, QStringLiteral("x")), text);
}

// Unclosed openers make the link pattern's search quadratic; the search gives
// up within its budget and the text stays as it was.
TEST(TextPatternTest, GivesUpOnARunawaySearch) {
    // A link in markdown: group 1 is the label up to the next "]", group 2 the target up to the
    // next ")".
    const TextPattern link(QStringLiteral(R"re(\[([^\]]+)\]\(([^\)]+)\))re"));
    // From each of the 40000 openers the label runs to the first "]", finds a blank instead of "("
    // and fails, which adds up to about 40000² / 2 = 800 million steps. The real link at the end
    // is what the search would find if it ran to completion, so an empty result shows that it gave
    // up.
    const QString text = QStringLiteral("[").repeated(40000) + QStringLiteral("x] [a](b)");
    EXPECT_TRUE(link.matches(text).isEmpty());
    // Giving up must leave the whole text as it was, not a text replaced in part.
    EXPECT_EQ(link.replaceAll(text, QStringLiteral("$1")), text);
    // The same object still works on a short text, so one search given up does not disable the
    // pattern.
    EXPECT_EQ(link.replaceAll(QStringLiteral("[a](b)"), QStringLiteral("$1")), QStringLiteral("a"));
}
