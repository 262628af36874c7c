// The colouring of code blocks: which spans of a language's code are keywords,
// strings, comments and numbers, and which fence names find a language.

#include "rendering/SyntaxHighlighter.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using TokenKind = SyntaxHighlighter::TokenKind;

namespace {

QChar markOf(TokenKind kind) {
    switch (kind) {
    case TokenKind::Keyword:
        return u'k';
    case TokenKind::String:
        return u's';
    case TokenKind::Comment:
        return u'c';
    case TokenKind::Number:
        return u'n';
    }
    return u'?';
}

// The tokens drawn under the code, one mark a character: k, s, c, n, and a
// space for plain text. Tokens out of order, overlapping or outside the code
// fail the test.
QString marks(QStringView code, const QList<SyntaxHighlighter::Token>& tokens) {
    QString drawn(code.size(), u' ');
    qsizetype previousEnd = 0;
    for (const SyntaxHighlighter::Token& token : tokens) {
        EXPECT_GE(token.start, previousEnd) << "tokens out of order or overlapping";
        EXPECT_GT(token.length, 0);
        EXPECT_LE(token.start + token.length, code.size());
        previousEnd = token.start + token.length;
        for (qsizetype i = token.start; i < previousEnd && i < code.size(); ++i)
            drawn[i] = markOf(token.kind);
    }
    return drawn;
}

struct Case {
    const char* language;
    const char* code; // "¶" stands for a line break, so that the marks line up
    const char* expected;
};

// clang-format off
const Case cases[] = {
    // A keyword inside a word is no keyword; a line comment runs to the line's end.
    {"cpp",    "int format = 0; // for",
               "kkk          n  cccccc"},
    // Hex, exponent, suffix and separators are one number; digits in a word are none.
    {"cpp",    "x86 = 0xFF + 1.5e-3f + 1'000'000 + 7;",
               "      nnnn   nnnnnnn   nnnnnnnnn   n "},
    // Escaped quotes stay inside the string, and so does "//".
    {"cpp",    R"(s = "say \"hi\" // no"; c = '\'';)",
               R"(    ssssssssssssssssss      ssss )"},
    {"cpp",    "/* a¶ b */return x;",
               "cccccccccckkkkkk   "},
    // Unclosed: a one-line string stops at the line's end, a block comment runs to the end.
    {"cpp",    "\"abc¶int",
               "ssss kkk"},
    {"cpp",    "x /* open¶int y",
               "  ccccccccccccc"},
    {"cpp",    "f(\"abc",
               "  ssss"},
    {"java",   "public class A { String s = null; }",
               "kkkkkk kkkkk                kkkk   "},
    {"js",     "let s = `a¶${b}`;",
               "kkk     ssssssss "},
    // A Go raw string has no escapes.
    {"go",     R"(s := `C:\` // c)",
               R"(     sssss cccc)"},
    // A Rust lifetime is no string.
    {"rust",   "fn f<'a>(x: &'a str) {}",
               "kk                     "},
    // PHP's keywords in any letter case, and its "#" comments.
    {"php",    "<?php IF ($x === TRUE) # c",
               "      kk         kkkk  ccc"},
    {"python", "def f(): # for",
               "kkk      ccccc"},
    {"python", "True if x else None",
               "kkkk kk   kkkk kkkk"},
    {"python", R"(x = """a¶'b'""" + 'c\'d' + 1_000)",
               R"(    sssssssssss   ssssss   nnnnn)"},
    {"python", "s = '''doc¶more",
               "    sssssssssss"},
    // "#" starts a comment only at a word's start; single quotes have no escape.
    {"sh",     "echo $# a#b # real",
               "            cccccc"},
    {"sh",     R"(if [ "$x" ]; then echo 'a\' b; fi)",
               R"(kk   ssss    kkkk      ssss    kk)"},
    {"sh",     "sleep 10",
               "        "},
    {"json",   R"({"a": [1, -2.5e3, true, null, "x\"y"]})",
               R"( sss   n   nnnnn  kkkk  kkkk  ssssss  )"},
    {"sql",    "SeLeCt name FROM t -- where",
               "kkkkkk      kkkk   cccccccc"},
    {"sql",    "where a = 'it''s' /* c */ and b = 2",
               "kkkkk     sssssss ccccccc kkk     n"},
    // Tag names are keywords; quotes are strings only inside a tag.
    {"html",   R"(<!-- c --><a href="x">for</a>)",
               R"(cccccccccc k      sss      k )"},
    {"html",   "<p title='a>b'>don't</p>",
               " k       sssss        k "},
    {"xml",    R"(<?xml version="1.0"?>)",
               R"(  kkk         sssss  )"},
    {"html",   "a < b<br>",
               "      kk "},
    {"html",   "<b>x<!-- y¶z",
               " k  cccccccc"},
};
// clang-format on

TEST(SyntaxHighlighterTest, ColoursEachLanguagesKeywordsStringsCommentsAndNumbers) {
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code).replace(u'¶', u'\n');
        const SyntaxHighlighter* highlighter =
            SyntaxHighlighter::forLanguage(QString::fromLatin1(c.language));
        ASSERT_NE(highlighter, nullptr) << c.language;
        EXPECT_EQ(marks(code, highlighter->tokens(code)).toStdString(), std::string(c.expected))
            << c.language << ": " << c.code;
    }
}

TEST(SyntaxHighlighterTest, FindsLanguagesByAnyAliasInAnyCase) {
    const std::pair<const char*, const char*> aliases[] = {
        {"C++", "cpp"},   {"hpp", "cpp"},     {"JS", "javascript"}, {"tsx", "typescript"},
        {"Bash", "sh"},   {"zsh", "sh"},      {"console", "sh"},    {"py", "python"},
        {"C#", "csharp"}, {"kt", "kotlin"},   {"rs", "rust"},       {"objc", "objective-c"},
        {"SVG", "html"},  {" json ", "json"}, {"SQL", "sql"},
    };
    for (const auto& [alias, name] : aliases) {
        const SyntaxHighlighter* expected =
            SyntaxHighlighter::forLanguage(QString::fromLatin1(name));
        ASSERT_NE(expected, nullptr) << name;
        EXPECT_EQ(SyntaxHighlighter::forLanguage(QString::fromLatin1(alias)), expected) << alias;
    }
    for (const char* unknown : {"", "brainfuck", "c+", "javascriptx", "text"})
        EXPECT_EQ(SyntaxHighlighter::forLanguage(QString::fromLatin1(unknown)), nullptr) << unknown;
}

// A megabyte of half-finished code, as an answer still streaming in may show.
// Some fragments leave a string open to their line's end, next to closed
// strings and comments: a scanner that looks past the line for the closing
// quote miscounts. Others open a comment that nothing closes, so that the first
// one takes all the rest: a scanner that gives up on an unclosed opener and
// searches again from the next one takes quadratic time and does not finish.
TEST(SyntaxHighlighterTest, ScansAMegabyteOfUnclosedFragmentsInOnePass) {
    struct Fragment {
        const char* language;
        const char* text;
        int tokensEach;
        bool firstTakesTheRest;
    };
    // clang-format off
    const Fragment fragments[] = {
        {"cpp",    "s = \"open\n",            1, false},
        {"cpp",    "x /* y */ '\n",           2, false},
        {"python", "'''a''' 'b\n",            2, false},
        {"sh",     "a#b # c 'd'\n",           1, false},
        {"sql",    "x -- 'y\n",               1, false},
        {"json",   "[1, \"2\\\"\", true]\n",  3, false},
        {"html",   "<a b='c'>d ",             2, false},
        {"cpp",    "/* a ",                   0, true},
        {"html",   "<!-- a ",                 0, true},
    };
    // clang-format on
    for (const Fragment& fragment : fragments) {
        const QString text = QString::fromLatin1(fragment.text);
        const qsizetype repeats = (1 << 20) / text.size() + 1;
        const QString code = text.repeated(repeats);
        const QList<SyntaxHighlighter::Token> tokens =
            SyntaxHighlighter::forLanguage(QString::fromLatin1(fragment.language))->tokens(code);
        const qsizetype expected = fragment.firstTakesTheRest ? 1 : repeats * fragment.tokensEach;
        EXPECT_EQ(tokens.size(), expected) << fragment.text;
    }
}

// WCAG contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SyntaxHighlighterTest, EveryColourIsReadableOnItsLooksTint) {
    const QColor lightTint(0xee, 0xee, 0xee);
    const QColor darkTint(0x33, 0x33, 0x33);
    for (const TokenKind kind :
         {TokenKind::Keyword, TokenKind::String, TokenKind::Comment, TokenKind::Number}) {
        EXPECT_GE(contrast(SyntaxHighlighter::color(kind, false), lightTint), 3.0) << int(kind);
        EXPECT_GE(contrast(SyntaxHighlighter::color(kind, true), darkTint), 3.0) << int(kind);
    }
}

} // namespace
