#include "shared/RequestTokenFormula.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// T = A + 60 B seconds, factor 1: the token is the calendar sum itself.
constexpr RequestTokenFormula plain{60, 1, 1};

std::chrono::sys_seconds at(std::int64_t seconds) {
    return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}

struct FormulaCase {
    const char* name;
    RequestTokenFormula formula;
    std::int64_t a;
    std::int64_t b;
    std::optional<std::int64_t> token;
};

TEST(RequestTokenFormulaTest, ComputesTheTokenOfAAndB) {
    const FormulaCase cases[] = {
        {"epoch", plain, 0, 0, 1970 + 1 + 1 + 0 + 0},
        {"A + 60 B", plain, 1, 2, 1970 + 1 + 1 + 0 + 2},
        {"factor", {60, 1, 7}, 1, 2, 1974 * 7},
        {"negative factor", {60, 1, -1}, 1, 2, -1974},
        {"last minute of a year", plain, 1704067199, 0, 2023 + 12 + 31 + 23 + 59},
        {"first minute of a year", plain, 1704067140, 1, 2024 + 1 + 1 + 0 + 0},
        {"leap day", plain, 1709210096, 0, 2024 + 2 + 29 + 12 + 34},
        {"day after a leap day", plain, 1709251200, 0, 2024 + 3 + 1 + 0 + 0},
        {"no leap day in 2100", plain, 4107542340, 1, 2100 + 3 + 1 + 0 + 0},
        {"last minute of 2100-02-28", plain, 4107542340, 0, 2100 + 2 + 28 + 23 + 59},
        {"before 1970", plain, 0, -2, 1969 + 12 + 31 + 23 + 58},
        {"negative multiplier and divisor", {-60, -1, 1}, 0, -2, 1969 + 12 + 31 + 23 + 58},
        // -999 / 1000 truncates to 0 (00:00); flooring would give 23:59 the day before.
        {"division truncates toward zero", {60, 1000, 1}, -999, 0, 1972},
        {"year 1", plain, -62135596800, 0, 1 + 1 + 1 + 0 + 0},
        {"year 0 (1 BC)", plain, -62135596801, 0, 0 + 12 + 31 + 23 + 59},
        {"largest instant", {0, 1, 1}, int64Max, 0, 292277026596 + 12 + 4 + 15 + 30},
        {"smallest instant", {0, 1, 1}, int64Min, 0, -292277022657 + 1 + 27 + 8 + 29},
        {"largest A over largest divisor", {60, int64Max, 1}, int64Max, 0, 1972},
        {"largest factor that fits", {60, 1, int64Max / 1974}, 1, 2, int64Max / 1974 * 1974},
        // A step that would leave the signed 64-bit range, or a zero divisor.
        {"B x multiplier overflows", {2, 1, 1}, 0, int64Max / 2 + 1, std::nullopt},
        {"B x multiplier overflows downwards", {-2, 1, 1}, 0, int64Max / 2 + 2, std::nullopt},
        {"A + B x multiplier overflows", {1, 1, 1}, int64Max, 1, std::nullopt},
        {"A + B x multiplier overflows downwards", {1, 1, 1}, int64Min, -1, std::nullopt},
        {"division overflows", {0, -1, 1}, int64Min, 0, std::nullopt},
        {"division by zero", {60, 0, 1}, 1, 2, std::nullopt},
        {"sum x factor overflows", {60, 1, int64Max / 1974 + 1}, 1, 2, std::nullopt},
        {"negative sum x factor overflows", {0, 1, int64Max / 1000}, int64Min, 0, std::nullopt},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.formula.token(c.a, c.b), c.token);
    }
}

TEST(RequestTokenFormulaTest, HandlesInstantsFarFromToday) {
    // The calendar must hold for every representable instant, not only for
    // the years a date library can name.
    for (const std::int64_t seconds : {int64Max, int64Min, int64Min + 1}) {
        SCOPED_TRACE(seconds);
        const std::int64_t sum = RequestTokenFormula::calendarSum(at(seconds));
        EXPECT_NE(sum, 0);
        // Instants 400 Gregorian years (146097 days) apart lie in the same
        // minute of the year: the sum moves by exactly 400.
        const std::int64_t shift = 146097LL * 86400 * (seconds > 0 ? -1 : 1);
        EXPECT_EQ(RequestTokenFormula::calendarSum(at(seconds + shift)),
                  sum + (seconds > 0 ? -400 : 400));
    }
}

} // namespace
