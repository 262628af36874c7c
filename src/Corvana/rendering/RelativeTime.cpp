/*
 * Splits the span between two moments into calendar parts with ICU and words the largest one that
 * is set. The tests in text() run from weeks down to minutes and rely on that order, since a
 * smaller part says nothing about the larger ones. Spans of a week or more skip the wording and
 * are formatted as a date.
 */
#include "rendering/RelativeTime.h"

#include "platform/Localizable.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include <memory>

namespace {

struct Difference {
    int weeks = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
};

// Each fieldDifference call moves the calendar on by the amount it returns, so
// every part is what is left after the larger ones.
Difference difference(UDate from, UDate to) {
    // ICU calls do nothing once status holds a failure, so one check at the end covers all four
    // parts. A failure gives zeros, which text() words as "Just now".
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status))
        return {};
    calendar->setTime(from, status);
    Difference parts;
    parts.weeks = calendar->fieldDifference(to, UCAL_WEEK_OF_YEAR, status);
    parts.days = calendar->fieldDifference(to, UCAL_DATE, status);
    parts.hours = calendar->fieldDifference(to, UCAL_HOUR_OF_DAY, status);
    parts.minutes = calendar->fieldDifference(to, UCAL_MINUTE, status);
    return U_SUCCESS(status) ? parts : Difference{};
}

QString mediumDate(UDate time) {
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale::getDefault()));
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(time, text);
    // The buffer need not end in a null, so the length is passed along; QString copies the
    // characters before text goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString RelativeTime::text(const QDateTime& time, const QDateTime& now) {
    const auto from = static_cast<UDate>(time.toMSecsSinceEpoch());
    const Difference parts = difference(from, static_cast<UDate>(now.toMSecsSinceEpoch()));
    if (parts.weeks >= 1)
        return mediumDate(from);
    // Counts full days passed, not changes of date: 22:00 to 08:00 the next morning is "10 hours
    // ago", while a day and 6 hours is "Yesterday".
    if (parts.days == 1)
        return Localizable::tr("Yesterday");
    if (parts.days >= 2)
        return Localizable::tr("%n days ago", nullptr, parts.days);
    if (parts.hours == 1)
        return Localizable::tr("1 hour ago");
    if (parts.hours >= 2)
        return Localizable::tr("%n hours ago", nullptr, parts.hours);
    if (parts.minutes == 1)
        return Localizable::tr("1 min ago");
    // English writes "min" for any count, so this text has no plural forms.
    if (parts.minutes >= 2)
        return Localizable::tr("%1 min ago").arg(parts.minutes);
    // Negative parts, from a time after now, fail all the tests above and end here too.
    return Localizable::tr("Just now");
}
