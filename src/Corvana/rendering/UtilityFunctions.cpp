#include "rendering/UtilityFunctions.h"
#include "platform/SystemColors.h"

#include "rendering/LatexFractions.h"
#include "rendering/TextPattern.h"

#include <QGuiApplication>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <span>

namespace {

// The patterns, compiled on first use and shared by every call and thread.
struct RenderingPatterns {
    // Formula clean-up.
    TextPattern displayFormula{QStringLiteral(R"re(\\\[\s*([\s\S]*?)\s*\\\])re")};
    TextPattern inlineFormula{QStringLiteral(R"re(\\\(\s*(.*?)\s*\\\))re")};
    TextPattern root{QStringLiteral(R"re(\\sqrt\{([^{}]+)\})re")};
    TextPattern textBlock{QStringLiteral(R"re(\\text\{([^{}]+)\})re")};
    TextPattern boldTextBlock{QStringLiteral(R"re(\\textbf\{([^{}]+)\})re")};
    TextPattern superscriptGroup{QStringLiteral(R"re(\^\{([^{}]+)\})re")};
    TextPattern singleSuperscript{QStringLiteral(R"re(\^([0-9n]))re")};
    TextPattern subscriptGroup{QStringLiteral(R"re(_\{([^{}]+)\})re")};
    TextPattern bareBraces{QStringLiteral(R"re((?<!\\)\{([^{}]+)\})re")};
    TextPattern blankLines{QStringLiteral(R"re(\n{3,})re")};
    // Display text.
    TextPattern link{QStringLiteral(R"re(\[([^\]]+)\]\(([^\)]+)\))re")};
    TextPattern bold{QStringLiteral(R"re(\*\*(.*?)\*\*)re")};
    TextPattern heading{QStringLiteral(R"re(^\s*(#{2,6})\s+(.+)$)re"),
                        TextPattern::Lines::MultiLine};
    TextPattern rule{QStringLiteral(R"re(\n(-{3,}|\*{3,})\n)re")};
    // Speech text (and rule, above).
    TextPattern speechLink{QStringLiteral(R"re(\[([^\]]+)\]\([^\)]+\))re")};
    TextPattern speechBold{QStringLiteral(R"re(\*\*([^*]+)\*\*)re")};
    TextPattern speechItalic{QStringLiteral(R"re(\*([^*]+)\*)re")};
    TextPattern headingMarker{QStringLiteral(R"re(^#{1,6}\s*)re"), TextPattern::Lines::MultiLine};
};

const RenderingPatterns& patterns() {
    static const RenderingPatterns compiled;
    return compiled;
}

struct Substitution {
    QStringView from;
    QStringView to;
};

constexpr Substitution delimiterSizing[] = {
    {u"\\left(", u"("},   {u"\\right)", u")"},   {u"\\left[", u"["}, {u"\\right]", u"]"},
    {u"\\left\\{", u"{"}, {u"\\right\\}", u"}"}, {u"\\left|", u"|"}, {u"\\right|", u"|"},
};

// In this order: "\infty" and "\int" must go before "\in".
constexpr Substitution latexSymbolTable[] = {
    {u"\\cdot", u"·"},       {u"\\times", u"×"},     {u"\\div", u"÷"},
    {u"\\pm", u"±"},         {u"\\mp", u"∓"},        {u"\\leq", u"≤"},
    {u"\\geq", u"≥"},        {u"\\neq", u"≠"},       {u"\\approx", u"≈"},
    {u"\\equiv", u"≡"},      {u"\\sim", u"∼"},       {u"\\infty", u"∞"},
    {u"\\alpha", u"α"},      {u"\\beta", u"β"},      {u"\\gamma", u"γ"},
    {u"\\delta", u"δ"},      {u"\\epsilon", u"ε"},   {u"\\theta", u"θ"},
    {u"\\lambda", u"λ"},     {u"\\mu", u"μ"},        {u"\\pi", u"π"},
    {u"\\sigma", u"σ"},      {u"\\tau", u"τ"},       {u"\\phi", u"φ"},
    {u"\\omega", u"ω"},      {u"\\Delta", u"Δ"},     {u"\\Sigma", u"Σ"},
    {u"\\Omega", u"Ω"},      {u"\\sum", u"Σ"},       {u"\\prod", u"Π"},
    {u"\\int", u"∫"},        {u"\\partial", u"∂"},   {u"\\nabla", u"∇"},
    {u"\\in", u"∈"},         {u"\\notin", u"∉"},     {u"\\subset", u"⊂"},
    {u"\\supset", u"⊃"},     {u"\\cup", u"∪"},       {u"\\cap", u"∩"},
    {u"\\forall", u"∀"},     {u"\\exists", u"∃"},    {u"\\to", u"→"},
    {u"\\rightarrow", u"→"}, {u"\\leftarrow", u"←"}, {u"\\Rightarrow", u"⇒"},
    {u"\\Leftarrow", u"⇐"},  {u"\\quad", u"  "},     {u"\\qquad", u"    "},
    {u"\\,", u" "},          {u"\\;", u" "},         {u"\\!", u""},
};

struct CharacterMapping {
    char16_t from;
    char16_t to;
};

constexpr CharacterMapping superscriptMap[] = {
    {u'0', u'⁰'}, {u'1', u'¹'}, {u'2', u'²'}, {u'3', u'³'}, {u'4', u'⁴'}, {u'5', u'⁵'},
    {u'6', u'⁶'}, {u'7', u'⁷'}, {u'8', u'⁸'}, {u'9', u'⁹'}, {u'n', u'ⁿ'}, {u'i', u'ⁱ'},
    {u'+', u'⁺'}, {u'-', u'⁻'}, {u'(', u'⁽'}, {u')', u'⁾'},
};

constexpr CharacterMapping subscriptMap[] = {
    {u'0', u'₀'}, {u'1', u'₁'}, {u'2', u'₂'}, {u'3', u'₃'}, {u'4', u'₄'},
    {u'5', u'₅'}, {u'6', u'₆'}, {u'7', u'₇'}, {u'8', u'₈'}, {u'9', u'₉'},
    {u'+', u'₊'}, {u'-', u'₋'}, {u'(', u'₍'}, {u')', u'₎'}, {u'a', u'ₐ'},
    {u'e', u'ₑ'}, {u'i', u'ᵢ'}, {u'n', u'ₙ'}, {u'o', u'ₒ'},
};

// Literal replace-all substitutions, one after the other (the delimiter
// sizing ones can make one another: "\right\left|" gives "|").
QString substituted(QString text, std::span<const Substitution> substitutions) {
    for (const Substitution& substitution : substitutions)
        text.replace(substitution.from.constData(), substitution.from.size(),
                     substitution.to.constData(), substitution.to.size());
    return text;
}

// The symbol table's substitutions, in one pass: at each backslash the first
// command of the table found there is replaced. Every command starts with its
// only backslash, and no replacement holds a backslash or a character of a
// command name (ASCII letters and ",;!"), so no substitution can make or break
// a match of another: this gives the text that the table's replace-alls give
// one after the other, in table order, at a fraction of the cost.
QString symbolsSubstituted(const QString& text) {
    const QStringView view(text);
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = view.indexOf(u'\\'); at >= 0; at = view.indexOf(u'\\', at + 1)) {
        const QStringView rest = view.sliced(at);
        const auto symbol =
            std::find_if(std::begin(latexSymbolTable), std::end(latexSymbolTable),
                         [rest](const Substitution& entry) { return rest.startsWith(entry.from); });
        if (symbol == std::end(latexSymbolTable))
            continue;
        result += view.sliced(copied, at - copied) + symbol->to;
        copied = at + symbol->from.size();
        at = copied - 1;
    }
    if (copied == 0)
        return text;
    return result + view.sliced(copied);
}

// Runs the replacement again on its own output, up to maxPasses times in all,
// until a pass changes nothing.
QString replacedRepeatedly(const TextPattern& pattern, QString text, const QString& replacement,
                           int maxPasses) {
    for (int pass = 0; pass < maxPasses; ++pass) {
        QString next = pattern.replaceAll(text, replacement);
        if (next == text)
            break;
        text = std::move(next);
    }
    return text;
}

// The text with every match replaced by what replacement gives for it, or
// kept when it gives nothing. Matches do not overlap, so one forward pass
// gives what replacing them from the last to the first gives.
template <typename Replacement>
QString rewritten(const TextPattern& pattern, const QString& text, Replacement replacement) {
    QString result;
    qsizetype copied = 0;
    bool changed = false;
    for (const TextPattern::Match& match : pattern.matches(text)) {
        if (const std::optional<QString> replaced = replacement(match)) {
            result += QStringView(text).sliced(copied, match.start - copied) + *replaced;
            copied = match.start + match.length;
            changed = true;
        }
    }
    return changed ? result + QStringView(text).sliced(copied) : text;
}

// Each match replaced by the images of the characters of its group 1, when
// every one of them has an image in the map; otherwise the match stays.
QString mappedGroups(const TextPattern& pattern, const QString& text,
                     std::span<const CharacterMapping> map) {
    return rewritten(pattern, text, [map](const TextPattern::Match& match) {
        QString images;
        for (const QChar character : match.groups.at(1)) {
            const auto mapping = std::find_if(map.begin(), map.end(), [character](const auto& m) {
                return m.from == character.unicode();
            });
            if (mapping == map.end())
                return std::optional<QString>();
            images += QChar(mapping->to);
        }
        return std::optional<QString>(images);
    });
}

constexpr int singleUnderline = 1;

QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

// A link displays its label; a target that parses as a URL makes the label
// a link in system blue, underlined; otherwise the target is dropped.
QList<StyledText::Replacement> linkReplacements(const QString& text) {
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : patterns().link.matches(text)) {
        const QString& label = match.groups.at(1);
        const QUrl url(match.groups.at(2), QUrl::StrictMode);
        AttributeChange change;
        if (url.isValid() && !url.isEmpty())
            change = UtilityFunctions::linkLook(url);
        replacements.append({match.start, match.length, label, change, label.size()});
    }
    return replacements;
}

QList<StyledText::Replacement> boldReplacements(const QString& text, const QFont& bodyFont) {
    const AttributeChange bold{.font = boldFont(bodyFont)};
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : patterns().bold.matches(text)) {
        const QString& inner = match.groups.at(1);
        replacements.append(
            {match.start, match.length, inner, bold, inner.size(), match.start + 2});
    }
    return replacements;
}

// A heading (2 to 6 "#", a blank, a text) becomes its text in a bold font
// sized by level, then a line break. The pattern's leading white space takes
// blank lines before the heading with it.
QList<StyledText::Replacement> headingReplacements(const QString& text, const QFont& bodyFont) {
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : patterns().heading.matches(text)) {
        // The heading's words end the match; the title is them trimmed.
        const QString& words = match.groups.at(2);
        const QString title = words.trimmed();
        const qsizetype leadingSpace =
            std::find_if(words.cbegin(), words.cend(), [](QChar c) { return !c.isSpace(); }) -
            words.cbegin();
        QFont font = boldFont(bodyFont);
        font.setPixelSize(UtilityFunctions::headingPixelSize(int(match.groups.at(1).size())));
        replacements.append({match.start, match.length, title + u'\n',
                             AttributeChange{.font = font}, title.size(),
                             match.start + match.length - words.size() + leadingSpace});
    }
    return replacements;
}

QList<StyledText::Replacement> ruleReplacements(const QString& text) {
    const QString line = u'\n' + QString(15, QChar(0x2500)) + u'\n';
    QList<StyledText::Replacement> replacements;
    for (const TextPattern::Match& match : patterns().rule.matches(text))
        replacements.append({match.start, match.length, line, {}, 0});
    return replacements;
}

} // namespace

QString UtilityFunctions::convertLatexToReadableText(const QString& text) {
    const RenderingPatterns& p = patterns();
    QString result = p.displayFormula.replaceAll(text, QStringLiteral("\n$1\n"));
    result = p.inlineFormula.replaceAll(result, QStringLiteral("$1"));
    result = LatexFractions::rewritten(result, 5);
    result = p.root.replaceAll(result, QStringLiteral("√($1)"));
    result = p.textBlock.replaceAll(result, QStringLiteral("$1"));
    result = p.boldTextBlock.replaceAll(result, QStringLiteral("**$1**"));
    result = substituted(result, delimiterSizing);
    result = symbolsSubstituted(result);
    result = mappedGroups(p.superscriptGroup, result, superscriptMap);
    result = mappedGroups(p.singleSuperscript, result, superscriptMap);
    result = mappedGroups(p.subscriptGroup, result, subscriptMap);
    result = replacedRepeatedly(p.bareBraces, result, QStringLiteral("$1"), 3);
    return p.blankLines.replaceAll(result, QStringLiteral("\n\n"));
}

StyledText UtilityFunctions::formattedAttributedText(const QString& text, const QColor& textColor) {
    const QFont bodyFont = QGuiApplication::font();
    StyledText styled(convertLatexToReadableText(text), {bodyFont, textColor});
    styleLinks(styled);
    styleBold(styled, bodyFont);
    styled.rewrite(headingReplacements(styled.string(), bodyFont));
    styled.rewrite(ruleReplacements(styled.string()));
    return styled;
}

int UtilityFunctions::headingPixelSize(int level) {
    switch (level) {
    case 2:
        return 22;
    case 3:
        return 20;
    case 4:
        return 18;
    default:
        return 17;
    }
}

AttributeChange UtilityFunctions::linkLook(const QUrl& url) {
    return {.foreground = SystemColors::blue(), .link = url, .underlineStyle = singleUnderline};
}

void UtilityFunctions::styleLinks(StyledText& styled) {
    styled.rewrite(linkReplacements(styled.string()));
}

void UtilityFunctions::styleBold(StyledText& styled, const QFont& bodyFont) {
    styled.rewrite(boldReplacements(styled.string(), bodyFont));
}

QString UtilityFunctions::plainTextForSpeech(const QString& text) {
    const RenderingPatterns& p = patterns();
    QString result = convertLatexToReadableText(text);
    result = p.speechLink.replaceAll(result, QStringLiteral("$1"));
    result = p.speechBold.replaceAll(result, QStringLiteral("$1"));
    result = p.speechItalic.replaceAll(result, QStringLiteral("$1"));
    result = p.headingMarker.replaceAll(result, QString());
    return p.rule.replaceAll(result, QStringLiteral("\n"));
}
