#include "rendering/InlineMarkdown.h"

#include "rendering/TextPattern.h"
#include "rendering/UtilityFunctions.h"

#include <QFontDatabase>

namespace {

// Stands for a piece of inline code while the other steps run: no step
// matches it, removes it or moves it past another.
constexpr QChar codePlaceholder(0xFFFC);

struct InlinePatterns {
    // A run of backticks up to the next run of the same length.
    TextPattern code{QStringLiteral(R"re((?<!`)(`+)(?!`)([\s\S]+?)(?<!`)\1(?!`))re")};
    TextPattern underscoreBold{
        QStringLiteral(R"re((?<![\\_\w])__(?!\s)(.+?)(?<![\s\\])__(?![_\w]))re")};
    TextPattern starItalic{
        QStringLiteral(R"re((?<![\\*\w])\*(?![\s*])([^*\n]+?)(?<![\s\\])\*(?![*\w]))re")};
    TextPattern underscoreItalic{
        QStringLiteral(R"re((?<![\\_\w])_(?![\s_])([^_\n]+?)(?<![\s\\])_(?![_\w]))re")};
    TextPattern strikethrough{QStringLiteral(R"re((?<!\\)~~(?!\s)(.+?)(?<!\s)~~)re")};
    // Markdown's own punctuation; formula delimiters and braces are left to
    // the formula steps.
    TextPattern escape{QStringLiteral(R"re(\\([!#*+\-.>_`|~]))re")};
    // A web address written out, bare or in angle brackets; the punctuation
    // that ends a sentence is not part of it.
    TextPattern address{QStringLiteral(
        R"re(<(https?://[^\s<>]+)>|(?<![\w/])(https?://[^\s<>()\[\]]*[^\s<>()\[\].,;:!?'"]))re")};
    TextPattern entity{
        QStringLiteral(R"re(&(amp|lt|gt|quot|apos|nbsp|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});)re")};
};

const InlinePatterns& patterns() {
    static const InlinePatterns compiled;
    return compiled;
}

// Code as shown: line breaks are spaces, and one space on each side goes
// when both are there (so that "`` `x` ``" shows `x`).
QString codeText(QString code) {
    code.replace(u'\n', u' ');
    if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ') &&
        !code.trimmed().isEmpty())
        code = code.sliced(1, code.size() - 2);
    return code;
}

// The source with each piece of inline code replaced by the placeholder,
// and the pieces in order.
std::pair<QString, QStringList> withCodeSetAside(QString source) {
    source.remove(codePlaceholder);
    QStringList code;
    QString rest;
    qsizetype copied = 0;
    for (const TextPattern::Match& match : patterns().code.matches(source)) {
        rest += QStringView(source).sliced(copied, match.start - copied) + codePlaceholder;
        code.append(codeText(match.groups.at(2)));
        copied = match.start + match.length;
    }
    if (code.isEmpty())
        return {source, code};
    return {rest + QStringView(source).sliced(copied), code};
}

// Each match loses its markers: group 1 stays, keeping its own looks, with
// change set over it.
void styleMarked(StyledText& styled, const TextPattern& pattern, qsizetype markerLength,
                 const AttributeChange& change) {
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : pattern.matches(styled.string())) {
        const QString& inner = match.groups.at(1);
        replacements.append(
            {match.start, match.length, inner, change, inner.size(), match.start + markerLength});
    }
    styled.rewrite(replacements);
}

// Web addresses become links in system blue, underlined, as link labels do;
// what is already a link stays as it is.
void linkAddresses(StyledText& styled) {
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : patterns().address.matches(styled.string())) {
        const bool bracketed = !match.groups.at(1).isEmpty();
        const QString& address = bracketed ? match.groups.at(1) : match.groups.at(2);
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || !styled.attributesAt(match.start).link.isEmpty())
            continue;
        replacements.append({match.start, match.length, address, UtilityFunctions::linkLook(url),
                             address.size(), bracketed ? match.start + 1 : match.start});
    }
    styled.rewrite(replacements);
}

// The character references models write: "&amp;", "&lt;", "&#8212;".
void resolveEntities(StyledText& styled) {
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : patterns().entity.matches(styled.string())) {
        const QString& name = match.groups.at(1);
        QString character;
        if (name == u"amp")
            character = QStringLiteral("&");
        else if (name == u"lt")
            character = QStringLiteral("<");
        else if (name == u"gt")
            character = QStringLiteral(">");
        else if (name == u"quot")
            character = QStringLiteral("\"");
        else if (name == u"apos")
            character = QStringLiteral("'");
        else if (name == u"nbsp")
            character = QChar(QChar::Nbsp);
        else {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            bool ok = false;
            const char32_t code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                continue;
            character = QString::fromUcs4(&code, 1);
        }
        replacements.append({match.start, match.length, character, {}, 0});
    }
    styled.rewrite(replacements);
}

void restoreCode(StyledText& styled, const QStringList& code, const QColor& background) {
    const AttributeChange codeLook{
        .background = background,
        .fontFamilies = QFontDatabase::systemFont(QFontDatabase::FixedFont).families()};
    QList<StyledText::Replacement> replacements;
    const QString& text = styled.string();
    qsizetype next = 0;
    for (qsizetype at = text.indexOf(codePlaceholder); at >= 0 && next < code.size();
         at = text.indexOf(codePlaceholder, at + 1)) {
        const QString& piece = code.at(next++);
        replacements.append({at, 1, piece, codeLook, piece.size()});
    }
    styled.rewrite(replacements);
}

// A formula on lines of its own leaves line breaks at the block's ends:
// the block's spacing already sets it apart.
void trimLineBreaks(StyledText& styled) {
    const QString& text = styled.string();
    qsizetype start = 0;
    while (start < text.size() && text[start] == u'\n')
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == u'\n')
        --end;
    QList<StyledText::Replacement> cuts;
    if (start > 0)
        cuts.append({0, start, QString(), {}, 0});
    if (end < text.size())
        cuts.append({end, text.size() - end, QString(), {}, 0});
    styled.rewrite(cuts);
}

} // namespace

StyledText InlineMarkdown::styled(const QString& source, const Look& look) {
    const InlinePatterns& p = patterns();
    const auto [text, code] = withCodeSetAside(source);
    StyledText styled(UtilityFunctions::convertLatexToReadableText(text), look.base);
    UtilityFunctions::styleLinks(styled);
    UtilityFunctions::styleBold(styled, look.base.font);
    styleMarked(styled, p.underscoreBold, 2, {.bold = true});
    styleMarked(styled, p.starItalic, 1, {.italic = true});
    styleMarked(styled, p.underscoreItalic, 1, {.italic = true});
    styleMarked(styled, p.strikethrough, 2, {.strikeOut = true});
    styleMarked(styled, p.escape, 1, {});
    linkAddresses(styled);
    resolveEntities(styled);
    restoreCode(styled, code, look.codeBackground);
    trimLineBreaks(styled);
    return styled;
}
