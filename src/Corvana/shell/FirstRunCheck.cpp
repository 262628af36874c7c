#include "shell/FirstRunCheck.h"

#include "platform/DefaultsStore.h"

FirstRunCheck::Decision FirstRunCheck::run(DefaultsStore& defaults) {
    if (defaults.boolean(userStartupPreferencesKey) == false)
        return {.requestTracking = true, .showIntroduction = false};
    // Anything but a stored false (nothing, another type, true) means not shown yet.
    if (defaults.boolean(userNeedToDisplayOnboardingKey) == false)
        return {.requestTracking = true, .showIntroduction = false};
    defaults.setObject(userNeedToDisplayOnboardingKey, false);
    return {.requestTracking = true, .showIntroduction = true};
}
