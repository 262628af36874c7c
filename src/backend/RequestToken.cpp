#include "backend/RequestToken.h"

RequestToken::RequestToken(std::int64_t multiplier, std::int64_t divisor, std::int64_t factor)
    : multiplier_(multiplier)
    , divisor_(divisor)
    , factor_(factor) {}

std::optional<std::string> RequestToken::lines(std::chrono::sys_seconds now,
                                               std::uint64_t random) const {
    // A + B * multiplier must be an exact multiple of the divisor so that the
    // client's truncating division gives now back whatever the signs are.
    std::int64_t target = 0;
    if (__builtin_mul_overflow(now.time_since_epoch().count(), divisor_, &target))
        return std::nullopt;
    for (const std::int64_t b : {static_cast<std::int64_t>(random % 1'000'000), std::int64_t{0}}) {
        std::int64_t product = 0;
        std::int64_t a = 0;
        if (__builtin_mul_overflow(b, multiplier_, &product) ||
            __builtin_sub_overflow(target, product, &a))
            continue;
        const auto c = static_cast<std::int64_t>((random >> 20) % 1'000'000'000);
        return std::to_string(a) + '\n' + std::to_string(b) + '\n' + std::to_string(c) + '\n';
    }
    return std::nullopt;
}

std::optional<std::int64_t> RequestToken::tokenAt(std::chrono::sys_seconds instant) const {
    using namespace std::chrono;
    const sys_days day = floor<days>(instant);
    const year_month_day date(day);
    const hh_mm_ss time(instant - day);
    const std::int64_t sum = static_cast<int>(date.year()) + static_cast<unsigned>(date.month()) +
                             static_cast<unsigned>(date.day()) + time.hours().count() +
                             time.minutes().count();
    std::int64_t token = 0;
    if (__builtin_mul_overflow(sum, factor_, &token))
        return std::nullopt;
    return token;
}

bool RequestToken::accepts(std::int64_t token, std::chrono::sys_seconds now) const {
    for (const std::chrono::minutes skew :
         {std::chrono::minutes(0), std::chrono::minutes(-1), std::chrono::minutes(1)}) {
        if (tokenAt(now + skew) == token)
            return true;
    }
    return false;
}
