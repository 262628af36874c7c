/*
 * Issues the three integers and checks tokens, both from the one set of constants in formula_;
 * nothing is remembered between calls.
 */
#include "backend/RequestToken.h"

RequestToken::RequestToken(std::int64_t multiplier, std::int64_t divisor, std::int64_t factor)
    : formula_{multiplier, divisor, factor} {}

std::optional<std::string> RequestToken::lines(std::chrono::sys_seconds now,
                                               std::uint64_t random) const {
    // A + B * multiplier must be an exact multiple of the divisor so that the
    // client's truncating division gives now back whatever the signs are.
    std::int64_t target = 0;
    if (__builtin_mul_overflow(now.time_since_epoch().count(), formula_.tokenTimeDivisor, &target))
        return std::nullopt;
    // Tries a random b first, then zero, whose product cannot overflow and which leaves a equal to
    // target. With multiplier 7, divisor 3, now 1000 and b 5, target is 3000 and a is 2965; (2965
    // + 35) / 3 gives 1000 back.
    for (const std::int64_t b : {static_cast<std::int64_t>(random % 1'000'000), std::int64_t{0}}) {
        std::int64_t product = 0;
        std::int64_t a = 0;
        if (__builtin_mul_overflow(b, formula_.tokenTimeMultiplier, &product) ||
            __builtin_sub_overflow(target, product, &a))
            continue;
        const auto c = static_cast<std::int64_t>((random >> 20) % 1'000'000'000);
        return std::to_string(a) + '\n' + std::to_string(b) + '\n' + std::to_string(c) + '\n';
    }
    return std::nullopt;
}

bool RequestToken::accepts(std::int64_t token, std::chrono::sys_seconds now) const {
    // Tries now itself first, then 60 seconds earlier and 60 seconds later.
    for (const std::chrono::minutes skew :
         {std::chrono::minutes(0), std::chrono::minutes(-1), std::chrono::minutes(1)}) {
        if (formula_.tokenAt(now + skew) == token)
            return true;
    }
    return false;
}
