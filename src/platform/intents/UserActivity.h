#pragma once

// A user activity: what one process hands to another through the system, an
// activity type naming what it is about and a user-info dictionary of
// property-list values.

#include "platform/plist/PlistValue.h"

#include <QString>

struct UserActivity {
    QString activityType;
    PlistDictionary userInfo;

    explicit UserActivity(QString type);
    // The user-info entry under key; nullptr when there is none.
    const PlistValue* userInfoValue(QStringView key) const;

    bool operator==(const UserActivity&) const = default;
};
