#pragma once

// PasscodeLock: the app's PIN lock as stored in the defaults store. The lock
// is on only when "IsLockEnabled" holds the integer 1 and "PassCodeHash"
// holds a PIN hash in one of its two forms (see PasscodeHash); anything else,
// a damaged value included, counts as off, so that nobody is locked out of
// the app by a damaged file. Turning the lock off stores an empty hash and 0.
// Main thread only, like the store.

#include <QString>

#include <functional>
#include <optional>

class DefaultsStore;
class QObject;

struct PasscodeLockState {
    bool enabled = false;
    std::optional<QString> hash;
};

class PasscodeLock {
public:
    static inline const QString isLockEnabledKey = QStringLiteral("IsLockEnabled");
    static inline const QString passCodeHashKey = QStringLiteral("PassCodeHash");

    static PasscodeLockState passcodeLockState(const DefaultsStore& defaults);

    // Hashes pin off the main thread, then, back on it and only while
    // context lives, stores the lock as on with that hash, clears the count
    // of wrong PINs and runs done. The store must outlive context.
    static void enablePasscodeLock(DefaultsStore& defaults, const QString& pin, QObject* context,
                                   std::function<void()> done);

    // Stores the lock as off and clears the count of wrong PINs.
    static void disablePasscodeLock(DefaultsStore& defaults);

    // Replaces the stored hash by upgraded, but only while it still is
    // previous (a lock set from elsewhere meanwhile is left alone).
    static void replaceHash(DefaultsStore& defaults, const QString& previous,
                            const QString& upgraded);
};
