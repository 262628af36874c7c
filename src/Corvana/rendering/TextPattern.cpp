#include "rendering/TextPattern.h"

#include <unicode/regex.h>

#include <limits>

namespace {

bool fitsIcu(const QString& text) {
    return text.size() <= std::numeric_limits<int32_t>::max();
}

// A read-only ICU view of the QString's UTF-16 buffer: no copy.
icu::UnicodeString icuView(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.constData()),
                              static_cast<int32_t>(text.size()));
}

// Some patterns take time quadratic in the text on unclosed openers (a
// 100 KB run of "[" takes minutes). A search gets a budget of engine work,
// counted in ICU's units of 10,000 steps: about 50 steps per character on top
// of 2 million, a hundred times what real answers need. A search that runs
// out finds nothing, so its step leaves the text unchanged, the same whatever
// the machine's speed.
std::unique_ptr<icu::RegexMatcher> boundedMatcher(const icu::RegexPattern& pattern,
                                                  const icu::UnicodeString& input,
                                                  UErrorCode& status) {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_SUCCESS(status))
        matcher->setTimeLimit(200 + input.length() / 200, status);
    return matcher;
}

QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

TextPattern::TextPattern(const QString& pattern, Lines lines) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = lines == Lines::MultiLine ? UREGEX_MULTILINE : 0;
    m_pattern.reset(icu::RegexPattern::compile(icuView(pattern), flags, parseError, status));
    if (U_FAILURE(status))
        m_pattern.reset();
}

TextPattern::~TextPattern() = default;

QList<TextPattern::Match> TextPattern::matches(const QString& text) const {
    if (!m_pattern || !fitsIcu(text))
        return {};
    const icu::UnicodeString input = icuView(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = boundedMatcher(*m_pattern, input, status);
    QList<Match> found;
    while (U_SUCCESS(status) && matcher->find(status)) {
        Match match;
        match.start = matcher->start(status);
        match.length = matcher->end(status) - match.start;
        for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
            const int32_t groupStart = matcher->start(group, status);
            // A group that took no part in the match reports -1: an empty text.
            match.groups.append(
                groupStart < 0 ? QString()
                               : text.mid(groupStart, matcher->end(group, status) - groupStart));
        }
        found.append(std::move(match));
    }
    return U_SUCCESS(status) ? found : QList<Match>();
}

QString TextPattern::replaceAll(const QString& text, const QString& replacementTemplate) const {
    if (!m_pattern || !fitsIcu(text) || !fitsIcu(replacementTemplate))
        return text;
    const icu::UnicodeString input = icuView(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = boundedMatcher(*m_pattern, input, status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString result = matcher->replaceAll(icuView(replacementTemplate), status);
    return U_SUCCESS(status) ? toQString(result) : text;
}
