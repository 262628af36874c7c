#pragma once

// PasscodeLock: the app's PIN lock as stored in the defaults store. The lock
// is on only when "IsLockEnabled" holds the integer 1 and "PassCodeHash"
// holds a string; anything else counts as off.

#include <QString>

#include <optional>

class DefaultsStore;

struct PasscodeLockState {
    bool enabled = false;
    std::optional<QString> hash;
};

class PasscodeLock {
public:
    static inline const QString isLockEnabledKey = QStringLiteral("IsLockEnabled");
    static inline const QString passCodeHashKey = QStringLiteral("PassCodeHash");

    static PasscodeLockState passcodeLockState(const DefaultsStore& defaults);
};
