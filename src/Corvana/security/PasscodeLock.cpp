#include "security/PasscodeLock.h"

#include "platform/DefaultsStore.h"
#include "platform/plist/PlistValue.h"

PasscodeLockState PasscodeLock::passcodeLockState(const DefaultsStore& defaults) {
    const PlistValue* enabled = defaults.object(isLockEnabledKey);
    const std::optional<QString> hash = defaults.string(passCodeHashKey);
    if (!enabled || enabled->toInteger() != 1 || !hash)
        return {};
    return {true, hash};
}
