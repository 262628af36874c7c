/*
 * Reads and writes the lock's flag and hash in the defaults store. Enabling hashes on the thread
 * pool and stores the result later on the main thread, whereas disabling takes effect at once.
 * Both clear the failed attempts after writing.
 */
#include "security/PasscodeLock.h"

#include "AppLogging.h"
#include "platform/DefaultsStore.h"
#include "platform/plist/PlistValue.h"
#include "security/OffMainThread.h"
#include "security/PasscodeAttempts.h"
#include "security/PasscodeHash.h"

PasscodeLockState PasscodeLock::passcodeLockState(const DefaultsStore& defaults) {
    const PlistValue* enabled = defaults.object(isLockEnabledKey);
    const std::optional<QString> hash = defaults.string(passCodeHashKey);
    // The flag must be 1 and the hash of a known form; otherwise the default state is returned.
    if (!enabled || enabled->toInteger() != 1 || !hash ||
        PasscodeHash::formOf(*hash) == PasscodeHash::Form::Damaged)
        return {};
    return {true, hash};
}

void PasscodeLock::enablePasscodeLock(DefaultsStore& defaults, const QString& pin, QObject* context,
                                      std::function<void()> done) {
    // defaults is captured by reference and must outlive the hashing. If context is destroyed
    // first, nothing is stored and done is not called.
    OffMainThread::run<QString>(
        context, [pin] { return PasscodeHash::argon2id(pin); },
        [&defaults, done = std::move(done)](const QString& hash) {
            if (hash.isEmpty()) {
                qCInfo(lcStorage).noquote()
                    << QStringLiteral("The PIN could not be hashed; the lock stays as it was");
                // done also runs after a failure and gets no result, so a caller has to read the
                // state to tell.
                if (done)
                    done();
                return;
            }
            PlistDictionary values;
            values.insert(isLockEnabledKey, 1);
            values.insert(passCodeHashKey, hash);
            defaults.setObjects(values);
            PasscodeAttempts(defaults).reset();
            if (done)
                done();
        });
}

void PasscodeLock::disablePasscodeLock(DefaultsStore& defaults) {
    PlistDictionary values;
    values.insert(passCodeHashKey, QString());
    values.insert(isLockEnabledKey, 0);
    defaults.setObjects(values);
    PasscodeAttempts(defaults).reset();
}

void PasscodeLock::replaceHash(DefaultsStore& defaults, const QString& previous,
                               const QString& upgraded) {
    // Replaces only the hash the upgrade was made from: if the PIN was changed or the lock turned
    // off meanwhile, the newer value stays.
    if (defaults.string(passCodeHashKey) == previous)
        defaults.setObject(passCodeHashKey, upgraded);
}
