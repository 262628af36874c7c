#pragma once

// A data directory as a returning user leaves it: the introduction was shown
// and the usage-statistics question answered, so a start goes straight from
// the start screen to the tabs with nothing over them.

#include "platform/DefaultsStore.h"
#include "platform/TrackingAuthorizationStatus.h"
#include "platform/plist/PlistValue.h"
#include "platform/ui/TrackingAuthorization.h"
#include "shell/FirstRunCheck.h"

#include <QString>

inline void seedReturningUser(const QString& preferencesFile) {
    DefaultsStore defaults(preferencesFile);
    defaults.setObject(FirstRunCheck::userNeedToDisplayOnboardingKey, false);
    defaults.setObject(TrackingAuthorization::statusKey,
                       PlistValue(TrackingAuthorizationStatus::denied));
    defaults.flush();
}
