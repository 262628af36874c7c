// AnswerView: an answer as prose, code blocks and tables, styled while it
// arrives exactly as when it is shown whole.

#include "chat/AnswerView.h"
#include "chat/ActionButton.h"
#include "chat/CodeBlockView.h"
#include "chat/ScrollingTextView.h"
#include "chat/SelectableTextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString richAnswer =
    QStringLiteral("# Plan\n\nSome **bold**, *italic* and `code` with \\(x^2\\).\n"
                   "A second line.\n\n"
                   "1. First\n   - nested [link](https://example.com)\n   - [x] done\n"
                   "2. Second:\n\n   ```python\n   def f(x):\n       return x ** 2\n   ```\n\n"
                   "> A quote\n> on two lines\n\n"
                   "| Name | Value |\n|:---|---:|\n| a | 1 |\n| **b** | 22 |\n\n"
                   "---\n\n## Done\n\nThe end: \\[\\frac{1}{2}\\]\n");

// Every part as its kind and its full content, formats included.
std::vector<std::string> described(const AnswerView& view) {
    std::vector<std::string> parts;
    for (QWidget* part : view.parts()) {
        if (auto* prose = qobject_cast<SelectableTextView*>(part))
            parts.push_back("prose " + prose->document().toHtml().toStdString());
        else if (auto* code = qobject_cast<CodeBlockView*>(part))
            parts.push_back("code " + code->code().toStdString());
        else if (auto* table = qobject_cast<ScrollingTextView*>(part))
            parts.push_back("table " + table->document().toHtml().toStdString());
    }
    return parts;
}

std::vector<std::string> shownWhole(const QString& text, bool isStreaming) {
    AnswerView view;
    view.setAnswer(text, isStreaming);
    return described(view);
}

TEST(AnswerViewTest, ProseCodeAndTablesAreSeparateParts) {
    AnswerView view;
    view.setAnswer(richAnswer, false);
    const std::vector<std::string> parts = described(view);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].rfind("prose ", 0), 0u);
    EXPECT_EQ(parts[1], "code def f(x):\n    return x ** 2");
    EXPECT_EQ(parts[2].rfind("prose ", 0), 0u);
    EXPECT_EQ(parts[3].rfind("table ", 0), 0u);
    // No markup is left in the text shown around the code.
    QString prose = view.plainText();
    prose.remove(qobject_cast<CodeBlockView*>(view.parts().at(1))->code());
    for (const QString& raw : {QStringLiteral("**"), QStringLiteral("```"), QStringLiteral("\\("),
                               QStringLiteral("|:--"), QStringLiteral("# ")})
        EXPECT_FALSE(prose.contains(raw)) << raw.toStdString();
    EXPECT_TRUE(prose.contains(QStringLiteral("with x².")));
    EXPECT_TRUE(prose.contains(QStringLiteral("(1/2)")));
}

// Arriving piece by piece (the view keeps what came before the last
// outermost block and styles the rest again) shows at every step what the
// same text shown at once shows.
TEST(AnswerViewTest, AnAnswerArrivingShowsWhatItShowsWhole) {
    AnswerView growing;
    for (qsizetype length = 1; length <= richAnswer.size(); length += 5) {
        const QString sofar = richAnswer.left(length);
        growing.setAnswer(sofar, true);
        ASSERT_EQ(described(growing), shownWhole(sofar, true)) << sofar.toStdString();
    }
    growing.setAnswer(richAnswer, false);
    EXPECT_EQ(described(growing), shownWhole(richAnswer, false));

    // A list that a later item turns loose reads differently in pieces; the
    // finished answer is shown as a whole.
    AnswerView loose;
    const QString list = QStringLiteral("1. a\n\n2");
    loose.setAnswer(list, true);
    loose.setAnswer(list + QStringLiteral(". b"), true);
    loose.setAnswer(list + QStringLiteral(". b"), false);
    EXPECT_EQ(described(loose), shownWhole(list + QStringLiteral(". b"), false));
}

TEST(AnswerViewTest, UnfinishedConstructsWhileArriving) {
    // An open fence is code already.
    AnswerView view;
    view.setAnswer(QStringLiteral("Run:\n\n```sh\nls -l"), true);
    ASSERT_EQ(view.parts().size(), 2u);
    EXPECT_EQ(qobject_cast<CodeBlockView*>(view.parts().at(1))->code(), QStringLiteral("ls -l"));

    // Half a table row waits for its line's end.
    const QString table = QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n| 3 |");
    view.setAnswer(table, true);
    EXPECT_FALSE(view.plainText().contains(u'3'));
    EXPECT_FALSE(view.plainText().contains(u'|'));
    view.setAnswer(table, false);
    EXPECT_TRUE(view.plainText().contains(u'3'));
}

TEST(AnswerViewTest, TheCopyButtonCopiesExactlyTheCode) {
    AnswerView view;
    view.setAnswer(
        QStringLiteral("```c\nint main() {\n\treturn 0; // **not bold** \\(x\\)\n \t\tx;\n}\n```"),
        false);
    auto* code = qobject_cast<CodeBlockView*>(view.parts().value(0));
    ASSERT_NE(code, nullptr);
    QTest::mouseClick(code->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("int main() {\n\treturn 0; // **not bold** \\(x\\)\n \t\tx;\n}"));
}

// A bubble is as wide as its longest line, unless the text wraps.
TEST(AnswerViewTest, ShortLinesKeepTheirWidthAndWrappingTextTakesItAll) {
    AnswerView view;
    view.setAnswer(QStringLiteral("Short\nlines\n\n- and\n- items"), false);
    EXPECT_LT(view.idealWidth(400), 200);
    view.setAnswer(QStringLiteral("word ").repeated(100), false);
    EXPECT_EQ(view.idealWidth(400), 400);
}

// Code keeps its lines: a long one makes the block scroll sideways, and
// the block stays as wide as the answer.
TEST(AnswerViewTest, LongCodeLinesScrollInsteadOfWrapping) {
    AnswerView view;
    view.setAnswer(QStringLiteral("```\n") + QString(400, u'x') + QStringLiteral("\n```"), false);
    view.resize(300, view.heightForWidth(300));
    auto* code = qobject_cast<CodeBlockView*>(view.parts().value(0));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->codeView()->document().lineCount(), 1);
    EXPECT_GT(code->codeView()->naturalWidth(), 300);
    EXPECT_LE(view.idealWidth(300), 300);
}

} // namespace
