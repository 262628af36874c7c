#include "platform/plist/PlistValue.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Seconds since 2001 in a double hold every millisecond of these instants; the
// trip back must find the same millisecond, also where seconds * 1000 lands a
// hair below it (the two marked ones) and before 1970.
TEST(PlistDate, EveryMillisecondComesBackFromItsStoredForm) {
    const qint64 msecs[] = {
        0,
        -1,
        978307200000,     // the reference date itself
        1734100000123,    // 2024
        70262315826648,   // * year 4196
        -33496772976312,  // * year 908
        -62135596800000,  // year 1
        253402300799999,  // the last millisecond of year 9999
        568971820800001,  // year 20000
        -210866803200000, // 4714 BC
    };
    for (const qint64 value : msecs) {
        SCOPED_TRACE(value);
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(value, QTimeZone::utc());
        ASSERT_TRUE(instant.isValid());
        const QDateTime back = PlistDate::fromDateTime(instant).toDateTime();
        EXPECT_EQ(back.toMSecsSinceEpoch(), value);
    }
}

// A damaged store may hold any double; none may reach an undefined conversion.
TEST(PlistDate, StoredValuesThatAreNoInstantGiveAnInvalidDateTime) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const double noInstant[] = {std::numeric_limits<double>::quiet_NaN(),
                                infinity,
                                -infinity,
                                1e300,
                                -1e300,
                                9.3e15, // just beyond what milliseconds in 64 bits reach
                                -9.3e15};
    for (const double seconds : noInstant) {
        SCOPED_TRACE(seconds);
        EXPECT_FALSE(PlistDate{seconds}.toDateTime().isValid());
    }
    EXPECT_TRUE(std::isnan(PlistDate::fromDateTime(QDateTime()).secondsSince2001));
}
