/*
 * Checks that the backend's token arithmetic agrees with the client's formula. Both sides are
 * built from the same three numbers, and the output of one is fed to the other: the backend's
 * lines must give the formula the instant back, and the formula's tokens must be accepted only
 * around the current minute. The time and the random number are passed in, so the runs are
 * repeatable.
 */
#include "backend/RequestToken.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
// 2023-11-14 22:13:20 UTC, in the middle of an hour.
constexpr std::chrono::sys_seconds tuesday{1700000000s};

RequestToken backendOf(const RequestTokenFormula& formula) {
    return {formula.tokenTimeMultiplier, formula.tokenTimeDivisor, formula.tokenFactor};
}

// Reading stops at the first thing that is not a number, so a malformed line shows up as a wrong
// count.
std::vector<std::int64_t> numbersOf(const std::string& lines) {
    std::istringstream in(lines);
    std::vector<std::int64_t> numbers;
    for (std::int64_t number = 0; in >> number;)
        numbers.push_back(number);
    return numbers;
}

TEST(BackendRequestTokenTest, LinesGiveTheClientTheirInstantBack) {
    const RequestTokenFormula formulas[] = {
        {60, 1, 1},
        {60, 7, 3},
        {-60, -7, 5},
        {0, 13, 1},
        {1'000'000'007, -3, 2},
        // B x multiplier would overflow for any B but 0.
        {int64Max, 1, 1},
    };
    for (const RequestTokenFormula& formula : formulas) {
        // The second instant lies before 1970 and off a full minute, where division that rounds
        // toward zero would go wrong.
        for (const std::chrono::sys_seconds now : {tuesday, std::chrono::sys_seconds{-61s}}) {
            for (const std::uint64_t random :
                 {std::uint64_t{0}, std::uint64_t{0xfedcba9876543210}}) {
                SCOPED_TRACE(testing::Message()
                             << formula.tokenTimeMultiplier << " " << formula.tokenTimeDivisor
                             << " at " << now.time_since_epoch().count() << " random " << random);
                const std::optional<std::string> lines = backendOf(formula).lines(now, random);
                ASSERT_TRUE(lines);
                EXPECT_TRUE(lines->ends_with('\n'));
                const std::vector<std::int64_t> numbers = numbersOf(*lines);
                ASSERT_EQ(numbers.size(), 3u) << *lines;
                EXPECT_EQ(formula.instant(numbers[0], numbers[1]), now);
            }
        }
    }
}

TEST(BackendRequestTokenTest, NoLinesWhenNowCannotBeEncoded) {
    // With so large a divisor the instant cannot be expressed, and the result is an empty optional
    // rather than wrong numbers.
    EXPECT_FALSE(backendOf({60, int64Max, 1}).lines(tuesday, 0));
}

TEST(BackendRequestTokenTest, AcceptsTheCurrentMinuteAndTheOnesNextToIt) {
    const RequestTokenFormula formula{60, 7, 3};
    const RequestToken backend = backendOf(formula);
    // Now is 22:13:20, so these offsets run from 22:12:20 to 22:14:20 and stay within the
    // neighbouring minutes. Two minutes away, at 22:11:20 or 22:15:20, the token is refused.
    for (const std::chrono::seconds offset : {-60s, -59s, 0s, 59s, 60s})
        EXPECT_TRUE(backend.accepts(*formula.tokenAt(tuesday + offset), tuesday)) << offset.count();
    for (const std::chrono::seconds offset : {-120s, 120s})
        EXPECT_FALSE(backend.accepts(*formula.tokenAt(tuesday + offset), tuesday))
            << offset.count();
    EXPECT_FALSE(backend.accepts(*formula.tokenAt(tuesday) + 1, tuesday));
}

} // namespace
