// The stored PIN lock: the two hash forms, which stored values count as a
// lock, turning the lock on and off, and the waits after wrong PINs.

#include "security/PasscodeLock.h"
#include "security/PasscodeAttempts.h"
#include "security/PasscodeHash.h"

#include "WaitUntil.h"
#include "platform/DefaultsStore.h"

#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Cheap parameters, so that tests do not pay a real hash's cost.
const PasscodeHash::Parameters fast{1, 64, 1};

// Gives each test its own temporary directory with a new preferences file, so no lock or failure
// count carries over from one test to the next.
class PasscodeLockTest : public ::testing::Test {
protected:
    QString storeFile() const { return m_directory.path() + QStringLiteral("/preferences.plist"); }

    // The store as the next launch reads it.
    std::unique_ptr<DefaultsStore> reopened() {
        // Writes pending changes to the file first; the second store is built from that file and
        // would otherwise miss them. It stands beside m_store and is a snapshot for checking, so a
        // test that changes m_store later has to call reopened() again.
        m_store.flush();
        return std::make_unique<DefaultsStore>(storeFile());
    }

    // Has to be declared before m_store, whose initialiser takes the path from it. Members are
    // destroyed in reverse order, so the store is also gone before its directory is removed.
    QTemporaryDir m_directory;
    DefaultsStore m_store{storeFile()};
};

TEST(PasscodeHashTest, Md5HexIsTheLowercaseDigestOfTheUtf8Text) {
    EXPECT_EQ(PasscodeHash::md5Hex(QStringLiteral("1234")),
              QStringLiteral("81dc9bdb52d04dc20036dbd8313ed055"));
    EXPECT_EQ(PasscodeHash::md5Hex(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(PasscodeHashTest, Argon2idHashIsSaltedEncodedAndMatchesOnlyItsPin) {
    const QString first = PasscodeHash::argon2id(QStringLiteral("1234"), fast);
    const QString second = PasscodeHash::argon2id(QStringLiteral("1234"), fast);
    // The encoded form carries everything needed to check a PIN later: version, costs, salt and
    // digest. In base64 without padding, 22 characters hold a 16-byte salt and 43 hold a 32-byte
    // digest.
    const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=64,t=1,p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second) << "each hash has its own salt";
    EXPECT_EQ(PasscodeHash::formOf(first), PasscodeHash::Form::Argon2id);
    EXPECT_TRUE(PasscodeHash::matches(QStringLiteral("1234"), first));
    // Both hashes match although their texts differ, so matches() has to hash the PIN with the
    // salt from the stored value; comparing two new hashes as text would fail.
    EXPECT_TRUE(PasscodeHash::matches(QStringLiteral("1234"), second));
    EXPECT_FALSE(PasscodeHash::matches(QStringLiteral("1235"), first));
    EXPECT_FALSE(PasscodeHash::matches(QStringLiteral("123"), first));
}

TEST(PasscodeHashTest, DefaultCostIsWrittenIntoTheEncodedForm) {
    const QString hash = PasscodeHash::argon2id(QStringLiteral("0000"));
    // Without explicit parameters the hash uses 47104 KiB, which is 46 MiB, two passes and one
    // lane. This test pays that cost twice, once to hash and once to match.
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$v=19$m=47104,t=2,p=1$")))
        << hash.toStdString();
    EXPECT_TRUE(PasscodeHash::matches(QStringLiteral("0000"), hash));
}

TEST(PasscodeHashTest, ValuesOfNeitherFormAreDamagedAndMatchNothing) {
    const QString good = PasscodeHash::argon2id(QStringLiteral("1234"), fast);
    // The value begins with "$", so section 0 is empty, 1 is the algorithm, 2 the version, 3 the
    // costs, 4 the salt and 5 the digest.
    const QString salt = good.section(QLatin1Char('$'), 4, 4);
    const QString digest = good.section(QLatin1Char('$'), 5, 5);
    // Puts other costs in front of a real salt and digest, so that the costs alone can be what
    // makes the value Damaged. 4194304 KiB would be 4 GiB of memory for one check.
    const auto withCost = [&](const char* cost) {
        return QStringLiteral("$argon2id$v=19$%1$%2$%3").arg(QLatin1String(cost), salt, digest);
    };
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"empty", QString()},
        {"uppercase md5", QStringLiteral("81DC9BDB52D04DC20036DBD8313ED055")},
        {"md5 one digit short", QStringLiteral("81dc9bdb52d04dc20036dbd8313ed05")},
        {"the PIN itself", QStringLiteral("1234")},
        {"argon2i", QString(good).replace(QStringLiteral("argon2id"), QStringLiteral("argon2i"))},
        {"old version", QString(good).replace(QStringLiteral("v=19"), QStringLiteral("v=16"))},
        {"truncated", good.left(good.size() - 30)},
        {"trailing text", good + QStringLiteral("$x")},
        {"no salt", QStringLiteral("$argon2id$v=19$m=64,t=1,p=1$$") + digest},
        {"gigantic memory", withCost("m=4194304,t=1,p=1")},
        {"endless time", withCost("m=64,t=1000000,p=1")},
        {"no lanes", withCost("m=64,t=1,p=0")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PasscodeHash::formOf(row.stored), PasscodeHash::Form::Damaged);
        // "1234" is the PIN the good values were made from, so a refusal comes from the stored
        // value's form and not from a wrong PIN.
        EXPECT_FALSE(PasscodeHash::matches(QStringLiteral("1234"), row.stored));
    }
    // The counterpart to the rows above: a lowercase MD5 digest is still a known form, and its PIN
    // still matches.
    EXPECT_EQ(PasscodeHash::formOf(PasscodeHash::md5Hex(QStringLiteral("1234"))),
              PasscodeHash::Form::LegacyMd5);
    EXPECT_TRUE(PasscodeHash::matches(QStringLiteral("1234"),
                                      PasscodeHash::md5Hex(QStringLiteral("1234"))));
}

TEST_F(PasscodeLockTest, LockIsOnOnlyWithTheFlagAndAHashOfEitherForm) {
    const QString argon = PasscodeHash::argon2id(QStringLiteral("1234"), fast);
    const QString md5 = PasscodeHash::md5Hex(QStringLiteral("1234"));
    const struct {
        const char* name;
        // Without a value the key is absent from the store, which is a different case from a value
        // of the wrong type or an empty one.
        std::optional<PlistValue> flag;
        std::optional<PlistValue> hash;
        bool enabled;
    } cases[] = {
        {"argon2id", PlistValue(1), PlistValue(argon), true},
        {"legacy md5", PlistValue(1), PlistValue(md5), true},
        {"no hash", PlistValue(1), std::nullopt, false},
        {"no flag", std::nullopt, PlistValue(argon), false},
        {"flag 0", PlistValue(0), PlistValue(argon), false},
        {"flag as text", PlistValue(QStringLiteral("1")), PlistValue(argon), false},
        {"hash as data", PlistValue(1), PlistValue(md5.toLatin1()), false},
        {"empty hash", PlistValue(1), PlistValue(QString()), false},
        {"damaged hash", PlistValue(1), PlistValue(md5.left(20)), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // All rows share one store. Without clearing it, the "no hash" row would still find the
        // MD5 hash of the row before it.
        m_store.removeObject(PasscodeLock::isLockEnabledKey);
        m_store.removeObject(PasscodeLock::passCodeHashKey);
        if (row.flag)
            m_store.setObject(PasscodeLock::isLockEnabledKey, *row.flag);
        if (row.hash)
            m_store.setObject(PasscodeLock::passCodeHashKey, *row.hash);
        const PasscodeLockState state = PasscodeLock::passcodeLockState(m_store);
        EXPECT_EQ(state.enabled, row.enabled);
        // The state hands out a hash together with an enabled lock. In the "flag 0" row a valid
        // hash is stored, yet the state holds none.
        if (row.enabled)
            EXPECT_EQ(state.hash, *row.hash->string());
        else
            EXPECT_EQ(state.hash, std::nullopt);
    }
}

TEST_F(PasscodeLockTest, TurningOnStoresAnArgon2idHashAndOffStoresAnEmptyOne) {
    // Leaves one failure behind, so that the count of 0 after turning the lock on proves that it
    // was cleared.
    PasscodeAttempts(m_store).recordFailure(QDateTime::currentDateTimeUtc());
    QObject context;
    bool done = false;
    PasscodeLock::enablePasscodeLock(m_store, QStringLiteral("4711"), &context,
                                     [&done] { done = true; });
    // Read before any event is processed: the call returns without having stored anything, and the
    // result arrives later through the context object.
    EXPECT_FALSE(PasscodeLock::passcodeLockState(m_store).enabled) << "hashed in the background";
    // The store is reopened right after this, so the callback may run only once the hash and the
    // flag are both in the store.
    ASSERT_TRUE(waitUntil([&done] { return done; }));

    std::unique_ptr<DefaultsStore> next = reopened();
    const PasscodeLockState on = PasscodeLock::passcodeLockState(*next);
    // Has to be an ASSERT, since the next lines dereference the hash, which is empty while the
    // lock is off.
    ASSERT_TRUE(on.enabled);
    EXPECT_EQ(PasscodeHash::formOf(*on.hash), PasscodeHash::Form::Argon2id);
    EXPECT_TRUE(PasscodeHash::matches(QStringLiteral("4711"), *on.hash));
    EXPECT_EQ(next->object(PasscodeLock::isLockEnabledKey)->toInteger(), 1);
    EXPECT_EQ(PasscodeAttempts(*next).failedAttempts(), 0);

    PasscodeAttempts(m_store).recordFailure(QDateTime::currentDateTimeUtc());
    PasscodeLock::disablePasscodeLock(m_store);
    // Opens the file anew, because the earlier copy was read before the lock was turned off.
    next = reopened();
    EXPECT_FALSE(PasscodeLock::passcodeLockState(*next).enabled);
    EXPECT_EQ(next->string(PasscodeLock::passCodeHashKey), QString());
    // Turning off writes the flag as 0 and does not remove the key.
    EXPECT_EQ(next->object(PasscodeLock::isLockEnabledKey)->toInteger(), 0);
    EXPECT_EQ(PasscodeAttempts(*next).failedAttempts(), 0);
}

TEST_F(PasscodeLockTest, TurningOnForAContextThatIsGoneStoresNothing) {
    auto context = std::make_unique<QObject>();
    bool done = false;
    PasscodeLock::enablePasscodeLock(m_store, QStringLiteral("4711"), context.get(),
                                     [&done] { done = true; });
    // The context goes before any event has been processed, so even a hash that is already
    // finished can no longer be delivered.
    context.reset();
    // Waits for the hashing and then lets pending events run. Without both steps the checks below
    // would pass merely because the result was not there yet.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(done);
    EXPECT_EQ(m_store.object(PasscodeLock::isLockEnabledKey), nullptr);
    EXPECT_EQ(m_store.object(PasscodeLock::passCodeHashKey), nullptr);
}

TEST_F(PasscodeLockTest, ReplacingTheHashLeavesALockChangedMeanwhileAlone) {
    m_store.setObject(PasscodeLock::passCodeHashKey, QStringLiteral("old"));
    // The second argument is the hash the caller believes is stored, the third its replacement.
    // Here "old" is stored and not "other", so nothing is written; the next call names the right
    // one and replaces it.
    PasscodeLock::replaceHash(m_store, QStringLiteral("other"), QStringLiteral("new"));
    EXPECT_EQ(m_store.string(PasscodeLock::passCodeHashKey), QStringLiteral("old"));
    PasscodeLock::replaceHash(m_store, QStringLiteral("old"), QStringLiteral("new"));
    EXPECT_EQ(m_store.string(PasscodeLock::passCodeHashKey), QStringLiteral("new"));
}

TEST(PasscodeAttemptsWaitTest, FiveFreeAttemptsThenDoublingFromThirtySecondsUpToFifteenMinutes) {
    // The fifth failure costs 30 seconds and each further one doubles that: 60, 120, 240, 480. The
    // tenth would give 960 and is cut to 900. The row with 1000 failures checks that the limit
    // also holds where plain doubling would long have overflowed.
    const struct {
        int failures;
        int seconds;
    } cases[] = {{0, 0},   {4, 0},    {5, 30},   {6, 60},   {7, 120},   {8, 240},
                 {9, 480}, {10, 900}, {11, 900}, {40, 900}, {1000, 900}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.failures);
        EXPECT_EQ(PasscodeAttempts::waitAfter(row.failures).count(), row.seconds);
    }
}

TEST_F(PasscodeLockTest, FailuresAndTheirWaitSurviveARestartAndResetClearsThem) {
    // A fixed time, passed to each call, keeps the test independent of the real clock.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    PasscodeAttempts attempts(m_store);
    for (int i = 0; i < 4; ++i)
        attempts.recordFailure(start);
    EXPECT_EQ(attempts.retryAfter(start), std::nullopt);
    attempts.recordFailure(start);

    std::unique_ptr<DefaultsStore> next = reopened();
    PasscodeAttempts afterRestart(*next);
    EXPECT_EQ(afterRestart.failedAttempts(), 5);
    // The result is the moment the wait ends, not the time left: asked at 10 seconds, it is still
    // start plus 30. At exactly that moment the wait is over.
    EXPECT_EQ(afterRestart.retryAfter(start.addSecs(10)), start.addSecs(30));
    EXPECT_EQ(afterRestart.retryAfter(start.addSecs(30)), std::nullopt);

    afterRestart.recordFailure(start.addSecs(40));
    // The count goes on after the restart, so this is the sixth failure with a wait of 60 seconds,
    // counted from the failure itself: 40 + 60 = 100.
    EXPECT_EQ(afterRestart.retryAfter(start.addSecs(40)), start.addSecs(100));
    afterRestart.reset();
    EXPECT_EQ(afterRestart.failedAttempts(), 0);
    EXPECT_EQ(afterRestart.retryAfter(start.addSecs(40)), std::nullopt);
    EXPECT_EQ(next->object(PasscodeAttempts::retryAfterKey), nullptr);
}

TEST_F(PasscodeLockTest, AWaitBeyondTheLongestAfterTheClockWentBackIsShortened) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    m_store.setObject(PasscodeAttempts::retryAfterKey, PlistDate::fromDateTime(now.addDays(365)));
    PasscodeAttempts attempts(m_store);
    EXPECT_EQ(attempts.retryAfter(now), now.addSecs(15 * 60));
    // The first call has to store the shortened end. If it were merely worked out from the time
    // passed in, each later call would again find an end 15 minutes ahead, and the wait would not
    // run out until the stored date came near.
    EXPECT_EQ(attempts.retryAfter(now.addSecs(15 * 60)), std::nullopt) << "the shorter end is kept";
}

TEST_F(PasscodeLockTest, DamagedAttemptValuesCountAsNone) {
    // Each key holds a value of the wrong type: a text where a number belongs, and a number where
    // a date belongs.
    m_store.setObject(PasscodeAttempts::failedAttemptsKey, QStringLiteral("many"));
    m_store.setObject(PasscodeAttempts::retryAfterKey, 12);
    PasscodeAttempts attempts(m_store);
    EXPECT_EQ(attempts.failedAttempts(), 0);
    EXPECT_EQ(attempts.retryAfter(QDateTime::currentDateTimeUtc()), std::nullopt);
}

} // namespace
