/*
 * Checks that a response survives the trip through toJSON and fromJSON, and that fromJSON refuses
 * malformed objects with an error text.
 */
#include "shared/ChatWithAIIntentResponse.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse also ends up as an empty object, so a typo in a case would act like {}.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(ChatWithAIIntentResponseTest, TheJSONFormGivesBackTheResponse) {
    UserActivity activity(QStringLiteral("ChatWithAIIntent"));
    activity.userInfo.append(QStringLiteral("conversationData"), QByteArray("bplist00"));
    ChatWithAIIntentResponse answered(ChatWithAIIntentResponseCode::Success, activity);
    answered.responseMessage = QStringLiteral("A comet is a ball of ice.");
    const ChatWithAIIntentResponse failed(ChatWithAIIntentResponseCode::Failure, std::nullopt);

    for (const ChatWithAIIntentResponse& response : {answered, failed})
        EXPECT_EQ(ChatWithAIIntentResponse::fromJSON(response.toJSON()), response);

    // The code alone is enough: a missing message and activity read as empty and absent.
    EXPECT_EQ(ChatWithAIIntentResponse::fromJSON(object(R"({"code": 5})")), failed);
}

TEST(ChatWithAIIntentResponseTest, JSONOfNoResponseIsRefusedWithAReason) {
    // Covers a missing code, numbers outside the known codes, a fraction, a string, and optional
    // fields of the wrong type, down to one inside the nested activity.
    const char* cases[] = {
        R"({})",
        R"({"code": 7})",
        R"({"code": -1})",
        R"({"code": 4.5})",
        R"({"code": "4"})",
        R"({"code": 4, "responseMessage": 1})",
        R"({"code": 4, "userActivity": "x"})",
        R"({"code": 4, "userActivity": {"activityType": 1}})",
    };
    for (const char* json : cases) {
        QString error;
        EXPECT_FALSE(ChatWithAIIntentResponse::fromJSON(object(json), &error)) << json;
        EXPECT_FALSE(error.isEmpty()) << json;
    }
}

} // namespace
