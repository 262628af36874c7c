/*
 * Turns LaTeX fractions into plain divisions by rewriting the string in passes. Each pass first
 * pairs up the braces of its input, then walks the fraction openers from left to right, copying
 * the text between them and putting a division in place of each fraction that is ready. The
 * positions found belong to that pass's input only, so the next pass pairs the braces of the new
 * string afresh.
 */
#include "rendering/LatexFractions.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace {

constexpr QStringView fractionOpener = u"\\frac{";

// For every "{" of the text, the position of the "}" that closes it, or -1
// when none does; -1 for every other character.
QList<qsizetype> closingBraces(QStringView text) {
    // The innermost open brace is last in the list, so a "}" closes that one; a "}" with nothing
    // open is ignored.
    QList<qsizetype> closing(text.size(), -1);
    QList<qsizetype> open;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'{') {
            open.append(at);
        } else if (text[at] == u'}' && !open.isEmpty()) {
            closing[open.takeLast()] = at;
        }
    }
    return closing;
}

bool isPlainTerm(QStringView part) {
    return std::all_of(part.begin(), part.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'.'; });
}

// "(...)" whose first parenthesis closes at its last character.
bool isOneParenthesisedGroup(QStringView part) {
    if (!part.startsWith(u'(') || !part.endsWith(u')'))
        return false;
    qsizetype depth = 0;
    // "(a)+(b)" fails here: the depth is back at 0 at index 2, not at the last index, 6.
    for (qsizetype at = 0; at < part.size(); ++at) {
        if (part[at] == u'(')
            ++depth;
        else if (part[at] == u')' && --depth == 0)
            return at == part.size() - 1;
    }
    return false;
}

QString operand(QStringView part) {
    const QStringView trimmed = part.trimmed();
    if (isPlainTerm(trimmed) || isOneParenthesisedGroup(trimmed))
        return trimmed.toString();
    return u'(' + trimmed + u')';
}

QString division(QStringView numerator, QStringView denominator) {
    // Both parts come from between paired braces, so a part without "{" has no "}" either.
    if (!numerator.contains(u'{') && !denominator.contains(u'{'))
        return u'(' + numerator + u'/' + denominator + u')';
    return operand(numerator) + u" / " + operand(denominator);
}

// One pass: every fraction with two non-empty, closed parts that hold no
// other fraction is rewritten, first to last; a rewritten fraction is not
// looked at again in the same pass.
QString rewrittenOnce(const QString& text) {
    const QStringView view(text);
    const QList<qsizetype> closing = closingBraces(view);
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = view.indexOf(fractionOpener); at >= 0;
         at = view.indexOf(fractionOpener, at + 1)) {
        const qsizetype numeratorOpen = at + fractionOpener.size() - 1;
        const qsizetype numeratorClose = closing[numeratorOpen];
        // The second part must follow at once: "\frac{a} {b}" stays as written.
        if (numeratorClose < 0 || numeratorClose + 1 >= view.size() ||
            view[numeratorClose + 1] != u'{')
            continue;
        const qsizetype denominatorClose = closing[numeratorClose + 1];
        if (denominatorClose < 0)
            continue;
        const QStringView numerator =
            view.sliced(numeratorOpen + 1, numeratorClose - numeratorOpen - 1);
        const QStringView denominator =
            view.sliced(numeratorClose + 2, denominatorClose - numeratorClose - 2);
        // A skipped outer fraction does not end the search, which goes on inside it.
        // "\frac{\frac{a}{b}}{c}" becomes "\frac{(a/b)}{c}" in this pass and "((a/b)/c)" in the
        // next.
        if (numerator.isEmpty() || denominator.isEmpty() || numerator.contains(fractionOpener) ||
            denominator.contains(fractionOpener))
            continue;
        result += view.sliced(copied, at - copied) + division(numerator, denominator);
        copied = denominatorClose + 1;
        at = denominatorClose;
    }
    // Any rewrite leaves copied above 0, so 0 means that nothing changed.
    if (copied == 0)
        return text;
    return result + view.sliced(copied);
}

} // namespace

QString LatexFractions::rewritten(const QString& text, int maxPasses) {
    QString result = text;
    for (int pass = 0; pass < maxPasses && result.contains(fractionOpener); ++pass) {
        QString next = rewrittenOnce(result);
        // An opener that cannot be rewritten, such as one never closed, stays in the text; without
        // this check it would use up the remaining passes.
        if (next == result)
            break;
        result = std::move(next);
    }
    return result;
}
