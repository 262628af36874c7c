/*
 * Converts a UserActivity to and from its binary property list and its JSON object. Both
 * directions of both forms use the same two keys, and both readers check the type first, then the
 * user info, and give up at the first mismatch through refused(). The property list keeps every
 * kind of user-info value, while JSON carries only data, as Base64.
 */
#include "platform/intents/UserActivity.h"

#include "platform/plist/BinaryPropertyList.h"

#include <QJsonValue>

namespace {

const QString activityTypeKey = QStringLiteral("activityType");
const QString userInfoKey = QStringLiteral("userInfo");

// Lets a reader record its reason and return in one statement; error may be null.
template <typename T> std::optional<T> refused(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

UserActivity::UserActivity(QString type)
    : activityType(std::move(type)) {}

const PlistValue* UserActivity::userInfoValue(QStringView key) const {
    return userInfo.find(key);
}

std::optional<QByteArray> UserActivity::encoded() const {
    PlistDictionary root;
    root.append(activityTypeKey, activityType);
    root.append(userInfoKey, userInfo);
    return BinaryPropertyList::encode(root);
}

std::optional<UserActivity> UserActivity::decoded(QByteArrayView bytes, QString* error) {
    // A failure here has already put its reason in *error, so the return below adds none.
    const std::optional<PlistValue> value = BinaryPropertyList::decode(bytes, error);
    if (!value)
        return std::nullopt;
    const PlistDictionary* root = value->dictionary();
    if (!root)
        return refused<UserActivity>(error, QStringLiteral("The property list is no dictionary."));
    const PlistValue* type = root->find(activityTypeKey);
    if (!type || !type->string())
        return refused<UserActivity>(error, QStringLiteral("\"activityType\" is not a text."));
    UserActivity activity(*type->string());
    // The user info may be absent, which leaves it empty; present with another type, it refuses
    // the whole activity.
    if (const PlistValue* info = root->find(userInfoKey)) {
        if (!info->dictionary())
            return refused<UserActivity>(error,
                                         QStringLiteral("\"userInfo\" is not a dictionary."));
        activity.userInfo = *info->dictionary();
    }
    return activity;
}

QJsonObject UserActivity::toJSON() const {
    QJsonObject info;
    for (const auto& [key, value] : userInfo) {
        // Other kinds of value are skipped silently, so fromJSON() restores the full user info
        // only when it held nothing but data.
        if (const QByteArray* data = value.data())
            info.insert(key, QString::fromLatin1(data->toBase64()));
    }
    return {{activityTypeKey, activityType}, {userInfoKey, info}};
}

std::optional<UserActivity> UserActivity::fromJSON(const QJsonObject& object, QString* error) {
    const QJsonValue type = object.value(activityTypeKey);
    if (!type.isString())
        return refused<UserActivity>(error, QStringLiteral("\"activityType\" is not a text."));
    UserActivity activity(type.toString());
    const QJsonValue info = object.value(userInfoKey);
    // Missing and null both mean an empty user info.
    if (info.isUndefined() || info.isNull())
        return activity;
    if (!info.isObject())
        return refused<UserActivity>(error, QStringLiteral("\"userInfo\" is not an object."));
    const QJsonObject entries = info.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // "AQI=" gives the bytes 01 02. Characters outside Latin-1 turn into '?', which is not
        // Base64, so they are refused as well.
        const auto decodedData = QByteArray::fromBase64Encoding(
            it.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The isString() check is needed because toString() yields an empty text for a number such
        // as 5, and that decodes without error to empty data. One bad entry refuses the whole
        // activity.
        if (!it.value().isString() || !decodedData)
            return refused<UserActivity>(
                error, QStringLiteral("\"userInfo\" entry \"%1\" is not Base64.").arg(it.key()));
        activity.userInfo.append(it.key(), *decodedData);
    }
    return activity;
}
