#include "platform/intents/UserActivity.h"

UserActivity::UserActivity(QString type)
    : activityType(std::move(type)) {}

const PlistValue* UserActivity::userInfoValue(QStringView key) const {
    return userInfo.find(key);
}
