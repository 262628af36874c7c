/*
 * Takes activities through their two forms, the bytes of a binary property list and a JSON object,
 * and back, and expects the same activity again. Input that holds no activity must give no value
 * and a reason. handOver() supplies the sample for the round trips, while plistBytes() builds
 * well-formed lists with the wrong content.
 */
#include "platform/intents/UserActivity.h"
#include "platform/plist/BinaryPropertyList.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

UserActivity handOver() {
    UserActivity activity(QStringLiteral("ChatWithAIIntent"));
    // The length of 10 covers the 8 letters and the two bytes after them. 0xff never occurs in
    // UTF-8, so the data would not survive being treated as text.
    activity.userInfo.append(QStringLiteral("conversationData"),
                             QByteArray("bplist00\x01\xff", 10));
    return activity;
}

QByteArray plistBytes(PlistDictionary root) {
    return *BinaryPropertyList::encode(std::move(root));
}

TEST(UserActivityTest, TheFileAndJSONFormsGiveBackTheActivity) {
    const UserActivity activity = handOver();
    EXPECT_EQ(UserActivity::decoded(*activity.encoded()), activity);
    EXPECT_EQ(UserActivity::fromJSON(activity.toJSON()), activity);

    // An activity without any entries must come back too.
    UserActivity bare(QStringLiteral("Other"));
    EXPECT_EQ(UserActivity::decoded(*bare.encoded()), bare);
}

TEST(UserActivityTest, BytesThatHoldNoActivityAreRefusedWithAReason) {
    PlistDictionary noType;
    noType.append(QStringLiteral("userInfo"), PlistDictionary());
    PlistDictionary textInfo;
    textInfo.append(QStringLiteral("activityType"), QStringLiteral("ChatWithAIIntent"));
    textInfo.append(QStringLiteral("userInfo"), QStringLiteral("conversationData"));
    // From the outside in: no bytes, no property list, a list whose root is text, a dictionary
    // without a type, and one whose userInfo is text.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not a property list"),
        *BinaryPropertyList::encode(PlistValue(QStringLiteral("ChatWithAIIntent"))),
        plistBytes(noType),
        plistBytes(textInfo),
    };
    for (const QByteArray& bytes : cases) {
        // New for each case, so a reason left by an earlier one cannot pass for this one's.
        QString error;
        EXPECT_FALSE(UserActivity::decoded(bytes, &error)) << bytes.toHex().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(UserActivityTest, JSONOfNoActivityIsRefusedAndOnlyDataEntriesTravel) {
    // The type must be there and be text, userInfo must be an object, and its entries must be
    // base64 text.
    const char* cases[] = {
        R"({})",
        R"({"activityType": 4})",
        R"({"activityType": "A", "userInfo": "x"})",
        R"({"activityType": "A", "userInfo": {"k": 3}})",
        R"({"activityType": "A", "userInfo": {"k": "not*base64"}})",
    };
    for (const char* json : cases) {
        QString error;
        EXPECT_FALSE(UserActivity::fromJSON(QJsonDocument::fromJson(json).object(), &error))
            << json;
        EXPECT_FALSE(error.isEmpty());
    }

    UserActivity mixed = handOver();
    // toJSON leaves the number out. Had it been written as a number, fromJSON would have refused
    // the whole object, as with {"k": 3} above.
    mixed.userInfo.append(QStringLiteral("count"), 3);
    EXPECT_EQ(UserActivity::fromJSON(mixed.toJSON()), handOver());
}

} // namespace
