/*
 * Keeps the count of failures and the end of the wait solely in the defaults store, so separate
 * instances over one store agree. recordFailure raises the count and derives the wait from it;
 * retryAfter reads that end back and gives nullopt once it has passed.
 */
#include "security/PasscodeAttempts.h"

#include "platform/DefaultsStore.h"
#include "platform/plist/PlistValue.h"

#include <algorithm>

PasscodeAttempts::PasscodeAttempts(DefaultsStore& defaults)
    : m_defaults(defaults) {}

int PasscodeAttempts::failedAttempts() const {
    const PlistValue* stored = m_defaults.object(failedAttemptsKey);
    const std::optional<std::int64_t> count = stored ? stored->toInteger() : std::nullopt;
    // Clamping before the cast keeps the value within int: a stored -3 reads as 0, 5000 as 1000.
    return count ? int(std::clamp<std::int64_t>(*count, 0, 1000)) : 0;
}

std::optional<QDateTime> PasscodeAttempts::retryAfter(const QDateTime& now) {
    const PlistValue* stored = m_defaults.object(retryAfterKey);
    const std::optional<PlistDate> date = stored ? stored->toDate() : std::nullopt;
    if (!date)
        return std::nullopt;
    const QDateTime end = date->toDateTime();
    // An end equal to now already counts as over.
    if (!end.isValid() || end <= now)
        return std::nullopt;
    const QDateTime latest = now.addSecs(longestWait.count());
    if (end <= latest)
        return end;
    m_defaults.setObject(retryAfterKey, PlistDate::fromDateTime(latest));
    return latest;
}

void PasscodeAttempts::recordFailure(const QDateTime& now) {
    const int count = failedAttempts() + 1;
    PlistDictionary values;
    values.insert(failedAttemptsKey, count);
    if (const std::chrono::seconds wait = waitAfter(count); wait.count() > 0)
        values.insert(retryAfterKey, PlistDate::fromDateTime(now.addSecs(wait.count())));
    m_defaults.setObjects(values);
}

void PasscodeAttempts::reset() {
    // With nothing recorded, a reset makes no change to the store.
    if (m_defaults.object(failedAttemptsKey))
        m_defaults.removeObject(failedAttemptsKey);
    if (m_defaults.object(retryAfterKey))
        m_defaults.removeObject(retryAfterKey);
}

std::chrono::seconds PasscodeAttempts::waitAfter(int failedAttempts) {
    if (failedAttempts < freeAttempts)
        return std::chrono::seconds(0);
    // Doubling from 30 s passes 15 min after five steps; stop counting there.
    const int doublings = std::min(failedAttempts - freeAttempts, 6);
    // Five failures give 30 s, seven 120 s; ten give 960 s, cut to 900. The limit on doublings
    // also keeps the shift small at high counts.
    return std::min(firstWait * (1 << doublings), longestWait);
}
