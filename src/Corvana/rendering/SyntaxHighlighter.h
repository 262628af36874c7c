#pragma once

// SyntaxHighlighter: the colours of the code in an answer's fenced code block.
// Each known language has one table of lexical rules (keywords, comments,
// strings, numbers); the code is scanned once, front to back, so a block that
// is still streaming in is coloured as far as it goes: an unclosed string or
// comment simply runs to the end.

#include <QColor>
#include <QList>
#include <QStringView>

struct CodeLanguage; // one language's table of lexical rules (SyntaxHighlighter.cpp)

class SyntaxHighlighter {
public:
    enum class TokenKind { Keyword, String, Comment, Number };

    struct Token {
        qsizetype start = 0;
        qsizetype length = 0;
        TokenKind kind = TokenKind::Keyword;
        friend bool operator==(const Token&, const Token&) = default;
    };

    // The highlighter for the language a fence's info string names ("cpp",
    // "C++", "py", "bash", ...; any letter case), or nullptr when no table
    // knows it and the code is shown uncoloured.
    static const SyntaxHighlighter* forLanguage(QStringView name);

    // The coloured spans of the code, in order and not overlapping; the time
    // taken is linear in the code's length.
    QList<Token> tokens(QStringView code) const;

    // The colour of a kind on the light or the dark grey tint of a code block.
    static QColor color(TokenKind kind, bool dark);

private:
    explicit SyntaxHighlighter(const CodeLanguage& language)
        : m_language(&language) {}

    const CodeLanguage* m_language;
};
