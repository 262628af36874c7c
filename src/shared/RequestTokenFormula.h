#pragma once

// The request-token formula, the one definition that the clients and the
// backend share to the minute. The token endpoint answers integers A and B;
// the instant T = (A + B * tokenTimeMultiplier) / tokenTimeDivisor in Unix
// seconds, the division truncating toward zero; the token is T's UTC year,
// month, day, hour and minute added up, times tokenFactor. Every step is
// checked: one that would leave the signed 64-bit range, or a zero divisor,
// gives no token. Header-only and Qt-free, for the app, the extensions, the
// backend and the benchmarks.

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

struct RequestTokenFormula {
    std::int64_t tokenTimeMultiplier = 0;
    std::int64_t tokenTimeDivisor = 1;
    std::int64_t tokenFactor = 0;

    // The token of the answer's A and B.
    std::optional<std::int64_t> token(std::int64_t a, std::int64_t b) const {
        const std::optional<std::chrono::sys_seconds> at = instant(a, b);
        return at ? tokenAt(*at) : std::nullopt;
    }

    // T of the answer's A and B.
    std::optional<std::chrono::sys_seconds> instant(std::int64_t a, std::int64_t b) const {
        std::int64_t scaled = 0;
        std::int64_t numerator = 0;
        if (__builtin_mul_overflow(b, tokenTimeMultiplier, &scaled) ||
            __builtin_add_overflow(a, scaled, &numerator) || tokenTimeDivisor == 0 ||
            (tokenTimeDivisor == -1 && numerator == std::numeric_limits<std::int64_t>::min()))
            return std::nullopt;
        return std::chrono::sys_seconds(std::chrono::seconds(numerator / tokenTimeDivisor));
    }

    // The token of an instant: its calendar sum times tokenFactor.
    std::optional<std::int64_t> tokenAt(std::chrono::sys_seconds instant) const {
        std::int64_t token = 0;
        if (__builtin_mul_overflow(calendarSum(instant), tokenFactor, &token))
            return std::nullopt;
        return token;
    }

    // Year + month (1-12) + day + hour + minute of the instant in UTC, in the
    // proleptic Gregorian calendar (year 0 is 1 BC); defined for every instant
    // of 64-bit seconds, far beyond the years that std::chrono can name.
    static std::int64_t calendarSum(std::chrono::sys_seconds instant) {
        using namespace std::chrono;
        const auto [day, secondOfDay] = floorDivision(instant.time_since_epoch().count(), 86400);
        // The calendar repeats every 400 years (146097 days): std::chrono
        // dates the day within the cycle that starts in 1970, and each whole
        // cycle adds 400 years.
        const auto [cycles, dayOfCycle] = floorDivision(day, 146097);
        const year_month_day date{sys_days{days{dayOfCycle}}};
        const hh_mm_ss time{seconds{secondOfDay}};
        return static_cast<int>(date.year()) + 400 * cycles + static_cast<unsigned>(date.month()) +
               static_cast<unsigned>(date.day()) + time.hours().count() + time.minutes().count();
    }

private:
    // The quotient rounded down and its remainder, 0 <= remainder < divisor.
    static std::pair<std::int64_t, std::int64_t> floorDivision(std::int64_t value,
                                                               std::int64_t divisor) {
        const std::int64_t remainder = value % divisor;
        if (remainder < 0)
            return {value / divisor - 1, remainder + divisor};
        return {value / divisor, remainder};
    }
};
