#include "shared/RequestToken.h"

#include "shared/BackendExchange.h"
#include "platform/BuildSettings.h"

#include <QStringList>

namespace {

constexpr std::int64_t secondsPerDay = 86400;

// An optional "+" or "-" followed by ASCII digits only, within the signed
// 64-bit range. Accumulates negatively so that the smallest value parses.
std::optional<std::int64_t> decimalInteger(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    if (__builtin_mul_overflow(value, -1, &value))
        return std::nullopt;
    return value;
}

// Year + month + day + hour + minute of the UTC instant, in the proleptic
// Gregorian calendar (year 0 is 1 BC). Days to civil date after H. Hinnant's
// days_from_civil inverse; valid for every 64-bit number of seconds.
std::int64_t calendarSum(std::int64_t seconds) {
    std::int64_t days = seconds / secondsPerDay;
    std::int64_t secondOfDay = seconds % secondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += secondsPerDay;
        --days;
    }
    const std::int64_t shifted = days + 719468; // days since 0000-03-01
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return year + month + day + secondOfDay / 3600 + secondOfDay % 3600 / 60;
}

std::int64_t tokenFor(std::int64_t a, std::int64_t b, const RequestToken::Constants& constants) {
    std::int64_t scaled = 0;
    std::int64_t numerator = 0;
    if (__builtin_mul_overflow(b, constants.tokenTimeMultiplier, &scaled) ||
        __builtin_add_overflow(a, scaled, &numerator))
        return 0;
    if (constants.tokenTimeDivisor == 0 ||
        (constants.tokenTimeDivisor == -1 && numerator == INT64_MIN))
        return 0;
    std::int64_t token = 0;
    if (__builtin_mul_overflow(calendarSum(numerator / constants.tokenTimeDivisor),
                               constants.tokenFactor, &token))
        return 0;
    return token;
}

} // namespace

namespace RequestToken {

Constants Constants::current() {
    const BuildSettings& settings = BuildSettings::current();
    return {settings.tokenTimeMultiplier, settings.tokenTimeDivisor, settings.tokenFactor};
}

std::int64_t fromAnswer(QByteArrayView body, Variant variant, const Constants& constants) {
    // Invalid UTF-8 is replaced, never rejected.
    const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return 0;
    const std::optional<std::int64_t> a = decimalInteger(lines[0]);
    const std::optional<std::int64_t> b = decimalInteger(lines[1]);
    if (!a || !b)
        return 0;
    if (variant == Variant::Post && !decimalInteger(lines[2]))
        return 0;
    return tokenFor(*a, *b, constants);
}

void fetch(QNetworkAccessManager& network, const QUrl& tokenURL, Variant variant,
           std::function<void(const Outcome&)> completion) {
    const auto method =
        variant == Variant::Get ? BackendExchange::Method::Get : BackendExchange::Method::Post;
    BackendExchange::sendEmpty(
        network, method, tokenURL,
        [variant, completion = std::move(completion)](const BackendExchange::Result& result) {
            if (result.transportError)
                completion(Outcome{0, result.transportError});
            else
                completion(Outcome{fromAnswer(result.body, variant), std::nullopt});
        });
}

} // namespace RequestToken
