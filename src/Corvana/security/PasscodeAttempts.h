#pragma once

// PasscodeAttempts: the wrong PINs entered in a row, kept in the defaults
// store beside the hash so that quitting the app does not reset them. The
// first five wrong PINs cost nothing; after that every wrong PIN makes the
// next attempt wait, 30 seconds after the fifth, twice as long after each
// further one, at most 15 minutes. A right PIN and turning the lock on or off
// clear the count. Main thread only, like the store.

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

class DefaultsStore;

class PasscodeAttempts {
public:
    static inline const QString failedAttemptsKey = QStringLiteral("PassCodeFailedAttempts");
    static inline const QString retryAfterKey = QStringLiteral("PassCodeRetryAfter");

    static constexpr int freeAttempts = 5;
    static constexpr std::chrono::seconds firstWait{30};
    static constexpr std::chrono::seconds longestWait{15 * 60};

    explicit PasscodeAttempts(DefaultsStore& defaults);

    // Wrong PINs in a row so far (a damaged stored count counts as none).
    int failedAttempts() const;

    // When the running wait ends, or nullopt when a PIN may be entered now.
    // A stored end further ahead than the longest wait (the clock was set
    // back) is brought down to now plus the longest wait, and stored so.
    std::optional<QDateTime> retryAfter(const QDateTime& now);

    // Counts a wrong PIN entered at now and starts the wait it earns.
    void recordFailure(const QDateTime& now);

    // Forgets the count and any wait.
    void reset();

    // The wait that the given number of wrong PINs in a row earns.
    static std::chrono::seconds waitAfter(int failedAttempts);

private:
    DefaultsStore& m_defaults;
};
