/*
 * Turns the token endpoint's answer into one integer token. fetch sends an empty request through
 * BackendExchange and hands the body to fromAnswer, which parses the lines strictly and applies
 * the formula. An unusable body and an overflow both end as a plain 0; a transport failure also
 * carries its error text.
 */
#include "shared/RequestToken.h"

#include "platform/BuildSettings.h"
#include "shared/BackendExchange.h"

#include <QStringList>

namespace {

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
        // For "-12" value runs 0, -1, -12. A positive number is built the same way and negated at
        // the end, where 9223372036854775808 fails because its negation does not fit.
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

} // namespace

namespace RequestToken {

RequestTokenFormula currentFormula() {
    const BuildSettings& settings = BuildSettings::current();
    return {settings.tokenTimeMultiplier, settings.tokenTimeDivisor, settings.tokenFactor};
}

std::int64_t fromAnswer(QByteArrayView body, Variant variant, const RequestTokenFormula& formula) {
    // Invalid UTF-8 is replaced, never rejected.
    const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    // "5\n7\n" splits into three strings, the last one empty: enough for Get, while Post rejects
    // the empty third line below.
    if (lines.size() < 3)
        return 0;
    const std::optional<std::int64_t> a = decimalInteger(lines[0]);
    const std::optional<std::int64_t> b = decimalInteger(lines[1]);
    if (!a || !b)
        return 0;
    if (variant == Variant::Post && !decimalInteger(lines[2]))
        return 0;
    return formula.token(*a, *b).value_or(0);
}

void fetch(QNetworkAccessManager& network, const QUrl& tokenURL, Variant variant,
           std::function<void(const Outcome&)> completion) {
    const auto method =
        variant == Variant::Get ? BackendExchange::Method::Get : BackendExchange::Method::Post;
    BackendExchange::sendEmpty(
        network, method, tokenURL,
        [variant, completion = std::move(completion)](const BackendExchange::Result& result) {
            // fromAnswer gets its formula from the default argument, so the build settings are
            // read when the answer arrives.
            if (result.transportError)
                completion(Outcome{0, result.transportError});
            else
                completion(Outcome{fromAnswer(result.body, variant), std::nullopt});
        });
}

} // namespace RequestToken
