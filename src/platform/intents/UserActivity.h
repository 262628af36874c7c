#pragma once

// A user activity: what one process hands to another through the system, an
// activity type naming what it is about and a user-info dictionary of
// property-list values.
//
// It travels in two forms. As a file, a binary property list
// {"activityType": TYPE, "userInfo": {...}} (what `corvana --continue-activity`
// reads). As JSON, on the intent protocol's lines,
// {"activityType": TYPE, "userInfo": {KEY: BASE64, ...}}: that form carries
// data entries only, which is all a hand-over holds.

#include "platform/plist/PlistValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <optional>

struct UserActivity {
    QString activityType;
    PlistDictionary userInfo;

    explicit UserActivity(QString type);
    // The user-info entry under key; nullptr when there is none.
    const PlistValue* userInfoValue(QStringView key) const;

    // The file form; nullopt when the user info nests too deep to be written.
    std::optional<QByteArray> encoded() const;
    // The activity in bytes of the file form; nullopt with a one-line reason in
    // *error when they hold none.
    static std::optional<UserActivity> decoded(QByteArrayView bytes, QString* error = nullptr);

    // The JSON form; user-info entries that are not data are left out.
    QJsonObject toJSON() const;
    // nullopt with a one-line reason in *error when object is no activity.
    static std::optional<UserActivity> fromJSON(const QJsonObject& object,
                                                QString* error = nullptr);

    bool operator==(const UserActivity&) const = default;
};
