/*
 * Turns the first request and answer into one short title, with no state kept between calls. The
 * request is cut to whole words; the answer is first stripped of links and markup, then cut. Which
 * of the two results is usable decides between a joined title, one text alone and the translated
 * fallback. Markup in a request stays, since only the answer passes through plain().
 */
#include "storage/ChatTitle.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {
constexpr int requestLimit = 42;
constexpr int responseLimit = 28;
constexpr int joinedLimit = 60;
// A request this short leaves room for the start of the answer.
constexpr int shortRequestLimit = 19;
constexpr int usableMinimum = 2;
constexpr int usableMaximum = 60;

// Every match of an ICU pattern replaced by one blank; the text unchanged if
// the pattern cannot run.
QString replaceWithBlank(const QString& text, const char16_t* pattern) {
    // Wraps the text without copying it, and the matcher in turn refers to input, so both must
    // outlive the matcher.
    const icu::UnicodeString input(false, reinterpret_cast<const UChar*>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icu::UnicodeString(pattern), input, 0, status);
    const icu::UnicodeString replaced = matcher.replaceAll(icu::UnicodeString(u" "), status);
    // ICU calls do nothing once status holds a failure, so this one check covers both compiling
    // and replacing.
    if (U_FAILURE(status))
        return text;
    return QString(reinterpret_cast<const QChar*>(replaced.getBuffer()), replaced.length());
}

QString collapseWhiteSpace(const QString& text) {
    return replaceWithBlank(text, u"\\s+");
}

QString firstLine(const QString& text) {
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    return lineFeed < 0 ? text : text.left(lineFeed);
}

int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count && end != -1; ++i)
        end = finder.toNextBoundary();
    return end == -1 ? text : text.left(end);
}

// The first line with its white space collapsed, at most limit characters,
// shortened to whole words when it had to be cut.
QString cut(const QString& text, int limit) {
    if (text.trimmed().isEmpty())
        return {};
    QString line = collapseWhiteSpace(firstLine(text.trimmed()).trimmed());
    if (characterCount(line) <= limit)
        return line;
    line = firstCharacters(line, limit).trimmed();
    // The cut may have ended inside a word, so the last word goes. A single word longer than the
    // limit has no blank and stays cut at the limit.
    const qsizetype lastBlank = line.lastIndexOf(QLatin1Char(' '));
    if (lastBlank >= 0)
        line.truncate(lastBlank);
    return line;
}

// The first line without links and markup characters.
QString plain(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Links go first: blanking markup characters such as underscores inside a link would split it
    // and leave its tail in the title.
    QString line = replaceWithBlank(firstLine(trimmed), u"https?://\\S+");
    line = replaceWithBlank(line, u"[`*_>#~\\[\\]\\(\\)\\{\\}]");
    return collapseWhiteSpace(line).trimmed();
}

bool usable(const QString& text) {
    const int count = characterCount(text.trimmed());
    return count >= usableMinimum && count <= usableMaximum;
}
} // namespace

QString titleFromFirstExchange(const QString& request, const QString& response) {
    const QString fromRequest = cut(request.trimmed(), requestLimit);
    const QString fromResponse = cut(plain(response), responseLimit);
    if (usable(fromRequest)) {
        // A request of 20 characters already stands alone. With these limits a joined title has at
        // most 19 + 3 + 28 = 50 characters, so the cut to 60 shortens nothing.
        if (characterCount(fromRequest) <= shortRequestLimit && usable(fromResponse))
            return cut(fromRequest + QStringLiteral(" \u2014 ") + fromResponse, joinedLimit);
        return fromRequest;
    }
    // Reached when the request is empty or a single character such as "?".
    if (usable(fromResponse))
        return fromResponse;
    return QCoreApplication::translate("Localizable", "Start New Chat");
}
