// The relative time of the chat list rows, against a fixed "now".

#include "rendering/RelativeTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Mid-June: no time zone changes its clocks in the week before.
const QDateTime now(QDate(2024, 6, 12), QTime(12, 0), QTimeZone::utc());
constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

QString textSecondsAgo(qint64 seconds) {
    return RelativeTime::text(now.addSecs(-seconds), now);
}

TEST(RelativeTimeTest, TheLargestPartOfTheDifferenceDecidesTheText) {
    struct Case {
        qint64 secondsAgo;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Just now"},
        {59, "Just now"},
        {minute, "1 min ago"},
        {minute + 59, "1 min ago"},
        {5 * minute, "5 min ago"},
        {59 * minute + 59, "59 min ago"},
        {hour, "1 hour ago"},
        {2 * hour + 5 * minute, "2 hours ago"},
        {23 * hour + 59 * minute, "23 hours ago"},
        {day, "Yesterday"},
        {30 * hour, "Yesterday"},
        {2 * day - 1, "Yesterday"},
        {2 * day, "2 days ago"},
        {3 * day + 5 * hour, "3 days ago"},
        {6 * day + 23 * hour, "6 days ago"},
        // A time ahead of the clock (another device's clock, a corrected clock).
        {-5, "Just now"},
        {-3 * day, "Just now"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(textSecondsAgo(each.secondsAgo), QString::fromLatin1(each.expected))
            << each.secondsAgo << " s ago";
    }
}

TEST(RelativeTimeTest, AWeekOrMoreShowsTheMediumDateWithoutTime) {
    for (const qint64 secondsAgo : {7 * day, 23 * day + 5 * hour, 400 * day}) {
        const QDateTime time = now.addSecs(-secondsAgo);
        const QString text = RelativeTime::text(time, now);
        EXPECT_TRUE(text.contains(QString::number(time.toLocalTime().date().year())))
            << text.toStdString();
        EXPECT_FALSE(text.contains(u':')) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ago"))) << text.toStdString();
    }
    // Dates of different days read differently.
    EXPECT_NE(textSecondsAgo(7 * day), textSecondsAgo(8 * day));
}

} // namespace
