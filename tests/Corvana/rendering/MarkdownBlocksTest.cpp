// MarkdownBlocks: the blocks of an answer with their inline source as
// written, and InlineMarkdown: the styled runs that source gives.

#include "rendering/MarkdownBlocks.h"
#include "rendering/InlineMarkdown.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = MarkdownBlock::Kind;

// A block in one line: kind, nesting, marker, language and text.
std::string described(const MarkdownBlock& block) {
    static const char* const kinds[] = {"P", "H", "Rule", "Code", "Table"};
    std::string description = kinds[int(block.kind)];
    if (block.kind == Kind::Heading)
        description += std::to_string(block.headingLevel);
    if (block.listDepth > 0)
        description += " list" + std::to_string(block.listDepth);
    if (block.quoteDepth > 0)
        description += " quote" + std::to_string(block.quoteDepth);
    if (!block.listMarker.isEmpty())
        description += " [" + block.listMarker.toStdString() + "]";
    if (!block.language.isEmpty())
        description += " (" + block.language.toStdString() + ")";
    if (block.kind == Kind::Table) {
        for (const QStringList& row : block.table.rows)
            description += " |" + row.join(u'|').toStdString() + "|";
    } else if (!block.text.isEmpty()) {
        description += " " + block.text.toStdString();
    }
    return description;
}

std::vector<std::string> describedBlocks(const QString& markdown) {
    std::vector<std::string> blocks;
    for (const MarkdownBlock& block : MarkdownBlocks::parse(markdown).blocks)
        blocks.push_back(described(block));
    return blocks;
}

TEST(MarkdownBlocksTest, BlocksKeepTheirInlineSourceAsWritten) {
    const struct {
        const char* markdown;
        std::vector<std::string> blocks;
    } cases[] = {
        {"# One\n## Two ##\nSome **bold** text", {"H1 One", "H2 Two", "P Some **bold** text"}},
        // A line of hyphens under text is a rule, not a heading; shorter
        // ones stay text.
        {"above\n---\nbelow", {"P above", "Rule", "P below"}},
        {"above\n--", {"P above\n--"}},
        {"a\n\n***\n\nb", {"P a", "Rule", "P b"}},
        // Formulas and markers reach the inline steps untouched, escapes too.
        {"Area \\(\\pi r^2\\) and \\[\\frac{a}{b}\\] \\*x\\*",
         {"P Area \\(\\pi r^2\\) and \\[\\frac{a}{b}\\] \\*x\\*"}},
        {"first line\n   *second* line", {"P first line\n*second* line"}},
        {"- **a**\n- *b*\n  1. [c](https://e.com)\n  2. `d`",
         {"P list1 [•] **a**", "P list1 [•] *b*", "P list2 [1.] [c](https://e.com)",
          "P list2 [2.] `d`"}},
        {"3. three\n4. four", {"P list1 [3.] three", "P list1 [4.] four"}},
        {"- [ ] todo\n- [x] done", {"P list1 [☐] todo", "P list1 [☑] done"}},
        {"- item\n\n  more of it", {"P list1 [•] item", "P list1 more of it"}},
        {"> quoted `x`\n>> deeper", {"P quote1 quoted `x`", "P quote2 deeper"}},
        // Code keeps every character; formula and markup steps never see it.
        {"```python\nx = a**2 \\(y\\)\n\n  z\n```", {"Code (python) x = a**2 \\(y\\)\n\n  z"}},
        {"- step:\n  ```sh\n  ls\n  ```", {"P list1 [•] step:", "Code list1 (sh) ls"}},
        // Tabs stay tabs; a tab that a list's indentation cuts into leaves
        // the columns after the cut, as spaces.
        {"```make\nall:\n\tcc -o x x.c\n```", {"Code (make) all:\n\tcc -o x x.c"}},
        {"- x\n  ```\n  \ty\n  ```", {"P list1 [•] x", "Code list1   y"}},
        // An open fence is code already; a closing fence half arrived is not.
        {"```js\nlet a", {"Code (js) let a"}},
        {"```js\nlet a\n\n", {"Code (js) let a\n"}},
        {"```js\nlet a\n``", {"Code (js) let a"}},
        {"| a | **b** |\n|:---|---:|\n| 1 | [l](u) |\n| \\| | |",
         {"Table |a|**b**| |1|[l](u)| |\\|||"}},
        // Indented text is text, and HTML is shown as typed.
        {"    not code\n<b>kept</b>", {"P not code\n<b>kept</b>"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(describedBlocks(QString::fromUtf8(test.markdown)), test.blocks) << test.markdown;
}

TEST(MarkdownBlocksTest, TableColumnsAreAligned) {
    const MarkdownBlock table =
        MarkdownBlocks::parse(QStringLiteral("| a | b | c |\n|:---|:---:|---:|\n| 1 | 2 | 3 |"))
            .blocks.at(0);
    EXPECT_EQ(table.table.alignments,
              (QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}));
}

// What comes before the last outermost block is final: it is where the
// parse of a growing answer starts again.
TEST(MarkdownBlocksTest, TheLastOutermostBlockStartsWhereItsFirstLineDoes) {
    const struct {
        const char* markdown;
        qsizetype start;
        int topLevelCount;
    } cases[] = {
        {"one", 0, 1},
        {"one\n\ntwo", 5, 2},
        {"one\n\n```py\ncode", 5, 2},
        {"## H\n- a\n- b", 5, 2},
        {"> q\n\n| a |\n|---|\n| 1 |", 5, 2},
        {"é\n\nñ", 3, 2}, // in UTF-16 units
    };
    for (const auto& test : cases) {
        const MarkdownBlocks::Parse parse = MarkdownBlocks::parse(QString::fromUtf8(test.markdown));
        EXPECT_EQ(parse.lastTopLevelStart, test.start) << test.markdown;
        EXPECT_EQ(parse.topLevelCount, test.topLevelCount) << test.markdown;
    }
}

// The runs of a styled text, each as its text and its looks.
std::vector<std::string> describedRuns(const StyledText& styled) {
    const QStringList fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    std::vector<std::string> runs;
    for (const StyledText::Run& run : styled.runs()) {
        const TextAttributes& a = run.attributes;
        std::string description = styled.string().sliced(run.start, run.length).toStdString();
        if (a.font.bold())
            description += " bold";
        if (a.font.italic())
            description += " italic";
        if (a.font.strikeOut())
            description += " struck";
        if (a.font.families() == fixed && a.background.isValid())
            description += " code";
        if (!a.link.isEmpty())
            description += " link=" + a.link.toString().toStdString();
        runs.push_back(description);
    }
    return runs;
}

TEST(InlineMarkdownTest, SourceGivesTheseRuns) {
    const struct {
        const char* source;
        std::vector<std::string> runs;
    } cases[] = {
        // Code is untouched by the formula steps that change the rest.
        {"`x^2 \\alpha` is x^2 \\alpha", {"x^2 \\alpha code", " is x² α"}},
        {"``a ` b``", {"a ` b code"}},
        {"**bold** *it* _it2_ ~~gone~~ __b2__",
         {"bold bold", " ", "it italic", " ", "it2 italic", " ", "gone struck", " ", "b2 bold"}},
        {"***both***", {"both bold italic"}},
        {"**`code` in bold**", {"code bold code", " in bold bold"}},
        {"[**link**](https://e.com) and [`c`](https://c.com)",
         {"link bold link=https://e.com", " and ", "c code link=https://c.com"}},
        // Not markers: inside words, around spaces, escaped.
        {"snake_case_name, 2 * 3 * 4, \\*lit\\* \\_x\\_",
         {"snake_case_name, 2 * 3 * 4, *lit* _x_"}},
        {"a ~~ b ~~ c", {"a ~~ b ~~ c"}},
        // Formulas as everywhere else: bold from \textbf, symbols, scripts.
        {"\\(\\textbf{F} = m \\cdot a^{2}\\)", {"F bold", " = m · a²"}},
        {"an unclosed `tick", {"an unclosed `tick"}},
        // Web addresses written out are links; a sentence's end is not part
        // of one, and code keeps its own.
        {"See https://e.com/a?b=1. Or <https://f.org>, not `https://g.net`",
         {"See ", "https://e.com/a?b=1 link=https://e.com/a?b=1", ". Or ",
          "https://f.org link=https://f.org", ", not ", "https://g.net code"}},
        {"[https://e.com](https://e.com)", {"https://e.com link=https://e.com"}},
        {"Tom &amp; Jerry &lt;3 &#8212; &#x1F600; &bogus; `&amp;`",
         {"Tom & Jerry <3 — 😀 &bogus; ", "&amp; code"}},
        // A display formula alone in its paragraph brings no blank lines.
        {"\\[ \\frac{1}{2} \\]", {"(1/2)"}},
    };
    const InlineMarkdown::Look look{{QGuiApplication::font(), Qt::black}, QColor(0, 0, 0, 15)};
    for (const auto& test : cases)
        EXPECT_EQ(describedRuns(InlineMarkdown::styled(QString::fromUtf8(test.source), look)),
                  test.runs)
            << test.source;
}

} // namespace
