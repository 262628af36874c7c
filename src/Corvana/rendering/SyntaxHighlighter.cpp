/*
 * Colours source code by turning a language name into a table of lexical rules and then running
 * one generic scanner over the text with that table. forLanguage matches the name against the
 * aliases and returns a shared highlighter, which merely points at its table. tokens gives each
 * call its own Scanner, whose position moves forward through comment, string, number and word
 * rules, or through tag rules for markup, and appends spans as it goes. The tables are built and
 * sorted on first use and then stay unchanged, and the keyword search depends on that sorting.
 * Plain text yields no token, so callers see gaps between spans.
 */
#include "rendering/SyntaxHighlighter.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

// The defaults suit a C-like language, so a table names just the fields that differ. An empty list
// switches its rule off: Python has no block comments, and JSON has no comments at all here.
struct CodeLanguage {
    // A string literal between two equal delimiters; the escape character (if
    // any) makes the next character part of the string. SQL's doubled quote
    // ('it''s') needs none: it reads as two strings side by side.
    struct Quoted {
        QString delimiter{};
        // A null QChar means that no character escapes another.
        QChar escape{};
        // When false, a newline ends an unclosed string, so one stray quote colours the rest of
        // its line and not the rest of the block.
        bool spansLines = false;
    };

    // Compared without regard to case, and the first table that holds the name wins, so an alias
    // should appear in one table.
    QStringList names{}; // what a fence may call the language
    // Written in any order in the tables; buildLanguages sorts them by keywordCase before the
    // scanner searches them.
    QStringList keywords{};
    Qt::CaseSensitivity keywordCase = Qt::CaseSensitive;
    QStringList lineComments{};
    bool lineCommentsAtWordStart = false; // "#" after a space, not in "$#" or "a#b"
    // Opening and closing delimiter. Comments do not nest: the first closing delimiter ends the
    // comment.
    QList<std::pair<QString, QString>> blockComments{};
    QList<Quoted> strings{}; // the longer of two delimiters that share a start comes first
    // Off for shells and markup, where digits are mostly parts of arguments or text.
    bool numbers = true;
    // Markup: tag names are the keywords, and strings are only the attribute
    // values inside a tag.
    bool markup = false;
};

namespace {

using Token = SyntaxHighlighter::Token;
using TokenKind = SyntaxHighlighter::TokenKind;
using Quoted = CodeLanguage::Quoted;

// Skipping empty parts lets a list end in a space or hold double ones without producing an empty
// keyword, delimiter or alias. An empty comment opener would match at every position.
QStringList words(const char* spaceSeparated) {
    return QString::fromLatin1(spaceSeparated).split(u' ', Qt::SkipEmptyParts);
}

enum Lines { OneLine, SpansLines };

// Copies the delimiter into a QString, so the table owns its text. The backslash is the default
// escape; raw() below passes a null one.
Quoted quoted(QStringView delimiter, Lines lines, QChar escape = u'\\') {
    return Quoted{delimiter.toString(), escape, lines == SpansLines};
}

Quoted raw(QStringView delimiter, Lines lines) {
    return quoted(delimiter, lines, QChar());
}

std::pair<QString, QString> cBlockComment() {
    return {QStringLiteral("/*"), QStringLiteral("*/")};
}

// An empty strings list stands for the usual double and single quotes, so a language without any
// strings cannot be described through this helper. Case-sensitive keywords and coloured numbers
// come from the defaults of CodeLanguage.
CodeLanguage cLike(const char* names, QStringList keywords, QList<Quoted> strings = {}) {
    if (strings.isEmpty())
        strings = {quoted(u"\"", OneLine), quoted(u"'", OneLine)};
    return CodeLanguage{.names = words(names),
                        .keywords = std::move(keywords),
                        .lineComments = words("//"),
                        .blockComments = {cBlockComment()},
                        .strings = std::move(strings)};
}

// Joined to other lists after splitting, as in words(cKeywords) + words("..."), so the two
// literals need no separator between them.
const char* const cKeywords =
    "auto bool break case char const continue default do double else enum extern false float "
    "for goto if inline int long register return short signed sizeof static struct switch true "
    "typedef union unsigned void volatile while NULL ";

const char* const javaScriptKeywords =
    "async await break case catch class const continue debugger default delete do else export "
    "extends false finally for function get if import in instanceof let new null of return set "
    "static super switch this throw true try typeof undefined var void while with yield ";

// A template literal spans lines; its ${...} parts keep the string's colour.
QList<Quoted> javaScriptStrings() {
    return {quoted(u"\"", OneLine), quoted(u"'", OneLine), quoted(u"`", SpansLines)};
}

// The order of the tables matters just for an alias that occurs twice. Within a table, the order
// of strings matters whenever one delimiter begins another.
std::vector<CodeLanguage> buildLanguages() {
    std::vector<CodeLanguage> languages{
        cLike("c h", words(cKeywords)),
        cLike("cpp c++ cc cxx hpp hh hxx",
              words(cKeywords) +
                  words("alignas alignof catch char8_t char16_t char32_t class co_await "
                        "co_return co_yield concept consteval constexpr constinit const_cast "
                        "decltype delete dynamic_cast explicit export final friend mutable "
                        "namespace new noexcept nullptr operator override private protected "
                        "public reinterpret_cast requires static_assert static_cast template "
                        "this thread_local throw try typeid typename using virtual wchar_t")),
        cLike("objective-c objc objectivec",
              words(cKeywords) +
                  words("interface implementation end property synthesize protocol selector "
                        "self super nil YES NO id instancetype nonatomic strong weak readonly "
                        "copy assign")),
        cLike("java",
              words("abstract assert boolean break byte case catch char class const continue "
                    "default do double else enum extends false final finally float for goto if "
                    "implements import instanceof int interface long native new null package "
                    "permits private protected public record return sealed short static "
                    "strictfp super switch synchronized this throw throws transient true try "
                    "var void volatile while yield")),
        cLike("javascript js jsx mjs cjs", words(javaScriptKeywords), javaScriptStrings()),
        cLike("typescript ts tsx",
              words(javaScriptKeywords) +
                  words("abstract any as boolean declare enum implements infer interface is "
                        "keyof namespace never number private protected public readonly "
                        "satisfies string type unknown"),
              javaScriptStrings()),
        cLike("go golang",
              words("break case chan const continue default defer else fallthrough false for "
                    "func go goto if import interface iota map nil package range return select "
                    "struct switch true type var"),
              {quoted(u"\"", OneLine), quoted(u"'", OneLine), raw(u"`", SpansLines)}),
        // No single-quoted strings: "'a" is a lifetime.
        cLike("rust rs",
              words("as async await break const continue crate dyn else enum extern false fn "
                    "for if impl in let loop match mod move mut pub ref return self Self static "
                    "struct super trait true type unsafe use where while"),
              {quoted(u"\"", SpansLines)}),
        cLike("swift",
              words("any as associatedtype async await break case catch class continue default "
                    "defer deinit do else enum extension fallthrough false fileprivate for func "
                    "guard if import in init inout internal is let nil open operator private "
                    "protocol public repeat rethrows return self Self some static struct "
                    "subscript super switch throw throws true try typealias var where while"),
              {quoted(u"\"\"\"", SpansLines), quoted(u"\"", OneLine)}),
        cLike("kotlin kt kts",
              words("abstract as break by catch class companion const constructor continue "
                    "data do else enum false finally for fun get if import in init inner "
                    "interface is lateinit null object open override package private protected "
                    "public return sealed set super suspend this throw true try typealias val "
                    "var when where while"),
              {raw(u"\"\"\"", SpansLines), quoted(u"\"", OneLine), quoted(u"'", OneLine)}),
        cLike("csharp cs c#",
              words("abstract as async await base bool break byte case catch char checked "
                    "class const continue decimal default delegate do double else enum event "
                    "explicit extern false finally fixed float for foreach goto if implicit in "
                    "int interface internal is lock long namespace new null object operator out "
                    "override params private protected public readonly record ref return sbyte "
                    "sealed short sizeof stackalloc static string struct switch this throw true "
                    "try typeof uint ulong unchecked unsafe ushort using var virtual void "
                    "volatile while")),
        cLike("dart",
              words("abstract as assert async await break case catch class const continue "
                    "covariant default deferred do dynamic else enum export extends extension "
                    "external factory false final finally for get if implements import in "
                    "interface is late library mixin new null on operator part required "
                    "rethrow return set show static super switch sync this throw true try "
                    "typedef var void while with yield"),
              {quoted(u"\"\"\"", SpansLines), quoted(u"'''", SpansLines), quoted(u"\"", OneLine),
               quoted(u"'", OneLine)}),
        cLike("scala",
              words("abstract case catch class def do else enum export extends false final "
                    "finally for given if implicit import lazy match new null object override "
                    "package private protected return sealed super then this throw trait true "
                    "try type using val var while with yield"),
              {raw(u"\"\"\"", SpansLines), quoted(u"\"", OneLine), quoted(u"'", OneLine)}),
        CodeLanguage{
            .names = words("php"),
            .keywords = words(
                "abstract and array as break callable case catch class clone const continue "
                "declare default do echo else elseif empty extends false final finally fn for "
                "foreach function global goto if implements include include_once instanceof "
                "insteadof interface isset list match namespace new null or print private "
                "protected public readonly require require_once return static switch throw "
                "trait true try unset use var while xor yield"),
            .keywordCase = Qt::CaseInsensitive,
            .lineComments = words("// #"),
            .blockComments = {cBlockComment()},
            .strings = {quoted(u"\"", SpansLines), quoted(u"'", SpansLines)}},
        CodeLanguage{.names = words("python py python3 py3"),
                     .keywords =
                         words("False None True and as assert async await break class continue "
                               "def del elif else except finally for from global if import in "
                               "is lambda nonlocal not or pass raise return try while with yield"),
                     .lineComments = words("#"),
                     .strings = {quoted(u"\"\"\"", SpansLines), quoted(u"'''", SpansLines),
                                 quoted(u"\"", OneLine), quoted(u"'", OneLine)}},
        CodeLanguage{.names = words("sh bash zsh shell console shellsession"),
                     .keywords =
                         words("case declare do done elif else esac exit export fi for function "
                               "if in local readonly return select then time until while"),
                     .lineComments = words("#"),
                     .lineCommentsAtWordStart = true,
                     .strings = {quoted(u"\"", SpansLines), raw(u"'", SpansLines)},
                     .numbers = false},
        CodeLanguage{.names = words("json jsonc json5"),
                     .keywords = words("true false null"),
                     .strings = {quoted(u"\"", OneLine)}},
        CodeLanguage{
            .names = words("sql sqlite mysql postgresql postgres psql plsql"),
            .keywords = words(
                "add all alter and as asc autoincrement begin between blob boolean by case "
                "cascade char check column commit constraint create cross date default delete "
                "desc distinct double drop else end exists false float foreign from full group "
                "having if in index inner insert int integer into is join key left like limit "
                "not null offset on or order outer primary real references replace returning "
                "right rollback select set table text then timestamp transaction true union "
                "unique update values varchar view when where with"),
            .keywordCase = Qt::CaseInsensitive,
            .lineComments = words("--"),
            .blockComments = {cBlockComment()},
            .strings = {raw(u"'", SpansLines)}},
        CodeLanguage{.names = words("html htm xhtml xml svg"),
                     .blockComments = {{QStringLiteral("<!--"), QStringLiteral("-->")}},
                     .strings = {raw(u"\"", SpansLines), raw(u"'", SpansLines)},
                     .numbers = false,
                     .markup = true},
    };
    // Sorting here lets the tables above be grouped freely, and lets those joined from two lists
    // work without being merged by hand.
    for (CodeLanguage& language : languages) {
        const Qt::CaseSensitivity cs = language.keywordCase;
        // The comparison must be the one isKeyword searches with. A case-sensitive sort followed
        // by a case-insensitive search could miss words, because capitals and small letters would
        // be ordered differently.
        std::sort(language.keywords.begin(), language.keywords.end(),
                  [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
    }
    return languages;
}

const std::vector<CodeLanguage>& languages() {
    // Initialised once, even with several threads calling, and never changed afterwards.
    // Highlighters keep pointers to the elements, so the vector must not grow or be reordered
    // later.
    static const std::vector<CodeLanguage> all = buildLanguages();
    return all;
}

// ASCII digits alone, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isWordStart(QChar c) {
    // "$" counts as a letter for all languages, so "$for" is one word and its "for" is not taken
    // for a keyword.
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Wider than isWordChar, so that names such as "my-element" and "svg:rect" become one token.
bool isTagNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// One forward pass over the code. Every step consumes at least one character
// and looks ahead only as far as it consumes (plus a delimiter's length), so
// the pass is linear in the code's length.
class Scanner {
public:
    // Keeps a reference to the table and a view of the code; both must outlive the scanner.
    Scanner(const CodeLanguage& language, QStringView code)
        : m_language(language)
        , m_code(code) {}

    QList<Token> run() {
        while (m_pos < m_code.size()) {
            if (comment())
                continue;
            if (m_language.markup)
                markup();
            else if (!string() && !number() && !word())
                ++m_pos;
        }
        // Moves the list out and leaves the position at the end, so a Scanner serves for a single
        // run.
        return std::move(m_tokens);
    }

private:
    // Past the end this gives a null character, which is neither digit, letter nor separator.
    // Loops that look ahead therefore stop at the end without a bounds check of their own.
    QChar at(qsizetype pos) const { return pos < m_code.size() ? m_code[pos] : QChar(); }
    bool startsHere(QStringView text) const { return m_code.sliced(m_pos).startsWith(text); }

    // Call this after m_pos has moved past the token: the length is the distance from start. For a
    // word from 4 to 7 it stores start 4, length 3.
    void add(qsizetype start, TokenKind kind) {
        m_tokens.append(Token{start, m_pos - start, kind});
    }

    // The start of the code, white space (a newline included) or a shell separator before the
    // position counts. In "ls;# x" the "#" opens a comment, in "a#b" it does not.
    bool atWordStart() const {
        if (m_pos == 0)
            return true;
        const QChar before = m_code[m_pos - 1];
        return before.isSpace() || QStringView(u";|&()").contains(before);
    }

    bool comment() {
        const qsizetype start = m_pos;
        for (const QString& open : m_language.lineComments) {
            if (startsHere(open) && (!m_language.lineCommentsAtWordStart || atWordStart())) {
                // The newline stays outside the token; the next step of run() passes over it as
                // plain text.
                const qsizetype lineEnd = m_code.indexOf(u'\n', m_pos);
                m_pos = lineEnd < 0 ? m_code.size() : lineEnd;
                add(start, TokenKind::Comment);
                return true;
            }
        }
        for (const auto& [open, close] : m_language.blockComments) {
            if (startsHere(open)) {
                const qsizetype closeAt = m_code.indexOf(close, m_pos + open.size());
                m_pos = closeAt < 0 ? m_code.size() : closeAt + close.size();
                add(start, TokenKind::Comment);
                return true;
            }
        }
        return false;
    }

    // The first delimiter that matches wins. If a single quote mark were listed before the triple
    // one, the opening of a triple-quoted string would read as an empty string followed by a new
    // one.
    bool string() {
        for (const Quoted& quoted : m_language.strings) {
            if (startsHere(quoted.delimiter)) {
                quotedString(quoted);
                return true;
            }
        }
        return false;
    }

    // Up to and with the closing delimiter; an unclosed string ends at its
    // line's end when it cannot span lines, else at the code's end.
    void quotedString(const Quoted& quoted) {
        const qsizetype start = m_pos;
        m_pos += quoted.delimiter.size();
        while (m_pos < m_code.size()) {
            if (startsHere(quoted.delimiter)) {
                m_pos += quoted.delimiter.size();
                break;
            }
            const QChar c = m_code[m_pos];
            // The newline is left for run(). One that follows an escape character never gets here,
            // because the step below jumps over both, so a one-line string continued with a
            // backslash stays one token.
            if (c == u'\n' && !quoted.spansLines)
                break;
            // An escape takes the next character with it. In "a\"b", quotes included, the position
            // goes from the backslash at 2 straight to 4, so the quote at 3 does not close the
            // string and the token is 6 long.
            m_pos += !quoted.escape.isNull() && c == quoted.escape ? 2 : 1;
        }
        // An escape as the last character of the code moves the position one past the end; without
        // this the token would be one character too long.
        m_pos = std::min(m_pos, m_code.size());
        add(start, TokenKind::String);
    }

    // Decimal digits with an optional fraction and exponent, then any letters
    // and digits as one piece: hex (0x1F), binary, and suffixes (10u, 1.5f).
    // Digits inside a word never get here: the word takes them first.
    bool number() {
        if (!m_language.numbers || !isDigit(m_code[m_pos]))
            return false;
        const qsizetype start = m_pos;
        digits();
        // The point needs a digit after it, so "1..5" gives 1 and 5 as separate numbers, and in
        // "1.max" the point and the name stay out of the number.
        if (at(m_pos) == u'.' && isDigit(at(m_pos + 1))) {
            ++m_pos;
            digits();
        }
        // Looks ahead before it moves, because the sign belongs to the number just when a digit
        // follows. "1e-5" is one token of 4 characters; in "1e-x" the "e" is taken as a suffix
        // below and the "-" stays plain.
        if (at(m_pos) == u'e' || at(m_pos) == u'E') {
            qsizetype next = m_pos + 1;
            if (at(next) == u'+' || at(next) == u'-')
                ++next;
            if (isDigit(at(next))) {
                m_pos = next;
                digits();
            }
        }
        // For "0x1F", digits() took just the "0" and this takes "x1F". In "0x1e+5" the token ends
        // before the "+", since the exponent test saw the "x" and not the "e".
        while (isWordChar(at(m_pos)))
            ++m_pos;
        add(start, TokenKind::Number);
        return true;
    }

    // Digits with the separators of 1_000 and 1'000.
    void digits() {
        // A separator counts when a digit follows it, so a quote right after a number, as in
        // "1'a'", is left to open a string.
        while (isDigit(at(m_pos)) ||
               ((at(m_pos) == u'_' || at(m_pos) == u'\'') && isDigit(at(m_pos + 1))))
            ++m_pos;
    }

    // Returns true for a word that is no keyword too, with the position behind it. Stepping one
    // character at a time would find "for" inside "xfor" and a number inside "x1".
    bool word() {
        if (!isWordStart(m_code[m_pos]))
            return false;
        const qsizetype start = m_pos;
        while (isWordChar(at(m_pos)))
            ++m_pos;
        if (isKeyword(m_code.sliced(start, m_pos - start)))
            add(start, TokenKind::Keyword);
        return true;
    }

    bool isKeyword(QStringView word) const {
        const Qt::CaseSensitivity cs = m_language.keywordCase;
        const QStringList& keywords = m_language.keywords;
        // Binary search for the first keyword not less than the word. It relies on the sorting
        // done in buildLanguages with the same case rule.
        const auto found = std::lower_bound(
            keywords.begin(), keywords.end(), word,
            [cs](const QString& keyword, QStringView w) { return keyword.compare(w, cs) < 0; });
        // The search also stops at a larger keyword when the word is absent, so equality still has
        // to be checked. With case ignored, "Select" equals "select".
        return found != keywords.end() && found->compare(word, cs) == 0;
    }

    // Outside a tag only comments and tags count; inside one, the attribute
    // values are strings until ">". A "<" inside a tag that is still open
    // starts the next tag (the first one was left unfinished).
    void markup() {
        const QChar c = m_code[m_pos];
        // Outside a tag, ">" is ordinary text and falls through to the last step.
        if (m_inTag && c == u'>') {
            m_inTag = false;
            ++m_pos;
            return;
        }
        // Tried inside a tag as well as outside. When it refuses, as for the "<" in "a < b", the
        // position has not moved and the character is passed over below.
        if (c == u'<' && tagName())
            return;
        // The tag test keeps an apostrophe in running text, as in "it's", from opening a string. A
        // ">" within a quoted value does not end the tag, because string() consumes the value
        // whole.
        if (m_inTag && string())
            return;
        ++m_pos;
    }

    // "<name", "</name", "<!NAME" or "<?name": the name is a keyword.
    bool tagName() {
        qsizetype nameStart = m_pos + 1;
        // At most one such character is skipped. For "</div>" at position 0 the name starts at 2,
        // and the token is start 2, length 3.
        if (QStringView(u"/!?").contains(at(nameStart)))
            ++nameStart;
        if (!at(nameStart).isLetter())
            return false;
        m_pos = nameStart;
        while (isTagNameChar(at(m_pos)))
            ++m_pos;
        // Starts at the name, so the bracket and the "/", "!" or "?" keep the plain colour.
        add(nameStart, TokenKind::Keyword);
        m_inTag = true;
        return true;
    }

    const CodeLanguage& m_language;
    QStringView m_code;
    qsizetype m_pos = 0;
    // Carried from one step of run() to the next, and untouched by a comment; tagName sets it and
    // ">" clears it.
    bool m_inTag = false;
    QList<Token> m_tokens;
};

} // namespace

// The pointer refers to a shared static object: it stays valid until the program's static objects
// are destroyed, and the caller must not delete it.
const SyntaxHighlighter* SyntaxHighlighter::forLanguage(QStringView name) {
    // Filled completely before any address is given out, so growth of the vector during the loop
    // cannot leave a caller with a stale pointer.
    static const std::vector<SyntaxHighlighter> highlighters = [] {
        std::vector<SyntaxHighlighter> all;
        for (const CodeLanguage& language : languages())
            all.push_back(SyntaxHighlighter(language));
        return all;
    }();
    // Trims surrounding white space and nothing else: " C++ " is found, while "cpp title" matches
    // no alias and gives nullptr.
    const QStringView wanted = name.trimmed();
    for (const SyntaxHighlighter& highlighter : highlighters) {
        for (const QString& alias : highlighter.m_language->names) {
            if (wanted.compare(alias, Qt::CaseInsensitive) == 0)
                return &highlighter;
        }
    }
    return nullptr;
}

// All scanning state lives in the temporary Scanner, so one highlighter can serve several calls at
// once. The positions count UTF-16 units of this code, and the tokens hold no reference to it.
QList<SyntaxHighlighter::Token> SyntaxHighlighter::tokens(QStringView code) const {
    return Scanner(*m_language, code).run();
}

// Muted tones: dark enough to read on a light grey tint, light enough on a
// dark grey one, and apart from each other and from the plain text colour.
QColor SyntaxHighlighter::color(TokenKind kind, bool dark) {
    switch (kind) {
    case TokenKind::Keyword:
        return dark ? QColor(0xc6, 0x78, 0xdd) : QColor(0x8f, 0x2b, 0x9e);
    case TokenKind::String:
        return dark ? QColor(0x98, 0xc3, 0x79) : QColor(0x3a, 0x7d, 0x32);
    case TokenKind::Comment:
        return dark ? QColor(0x8b, 0x93, 0x9e) : QColor(0x6a, 0x73, 0x7d);
    case TokenKind::Number:
        return dark ? QColor(0xd1, 0x9a, 0x66) : QColor(0x98, 0x58, 0x00);
    }
    // Reached just for a value outside the enumeration; the result is an invalid QColor. With no
    // default case above, compilers can warn when a new kind is left out.
    return {};
}
