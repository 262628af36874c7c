#pragma once

// TextPattern: an ICU regular expression, compiled once and shared, applied to
// QStrings. QString indices are UTF-16 code units, and so are ICU's, so match
// positions can be used on the QString directly.

#include <QList>
#include <QString>
#include <QStringList>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

class TextPattern {
public:
    enum class Lines {
        WholeText, // "^" and "$" match only at the start and end of the text
        MultiLine, // "^" and "$" also match at every line start and line end
    };

    struct Match {
        qsizetype start = 0;
        qsizetype length = 0;
        QStringList groups; // groups[0] is the whole match, then the capture groups
    };

    explicit TextPattern(const QString& pattern, Lines lines = Lines::WholeText);
    ~TextPattern();
    TextPattern(const TextPattern&) = delete;
    TextPattern& operator=(const TextPattern&) = delete;

    bool isValid() const { return m_pattern != nullptr; }

    // Every non-overlapping match, first to last. A pattern that did not
    // compile, or a search that exceeds its work budget (proportional to the
    // text's length), finds nothing, so that a step built on it leaves its
    // text unchanged.
    QList<Match> matches(const QString& text) const;

    // Every match replaced by the template ("$1" for group 1); the text
    // unchanged when the pattern did not compile or the search gives up.
    QString replaceAll(const QString& text, const QString& replacementTemplate) const;

private:
    std::unique_ptr<icu::RegexPattern> m_pattern; // immutable: safe to share between threads
};
