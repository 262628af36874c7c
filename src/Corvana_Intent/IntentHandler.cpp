#include "Corvana_Intent/IntentHandler.h"

#include "Corvana_Intent/IntentLogging.h"
#include "platform/BuildSettings.h"
#include "shared/OpenAIHTTPAPI.h"
#include "shared/RemoteConfigValues.h"

namespace {

ChatManager& sharedChatManager() {
    static ChatManager manager;
    return manager;
}

// The intent's own response for a failure: code 5, no activity.
ChatWithAIIntentResponse failure() {
    return ChatWithAIIntentResponse(ChatWithAIIntentResponseCode::Failure, std::nullopt);
}

} // namespace

IntentHandler::IntentHandler()
    : chatManager(sharedChatManager()) {}

void IntentHandler::resolveUserMessageForChatWithAI(const ChatWithAIIntent& intent,
                                                    ResolveCompletion completion) {
    if (intent.userMessage && !intent.userMessage->isEmpty())
        completion(StringResolutionResult::success(*intent.userMessage));
    else
        completion(StringResolutionResult::needsValue());
}

void IntentHandler::handleChatWithAI(const ChatWithAIIntent& intent, HandleCompletion completion) {
    if (!intent.userMessage) {
        completion(failure());
        return;
    }
    // Creating the holder registers the default access token and starts the
    // process's one fetch; the request reads whichever value is active then.
    RemoteConfigValues::shared();

    std::vector<Message>& messages = chatManager.conversation.messages;
    messages.clear();
    messages.push_back({QStringLiteral("user"), *intent.userMessage});

    // This process never selects a model: the one-shot client's requests go
    // out as for GPT 3.5, the selection every process starts with.
    const QString base = BuildSettings::current().backendBaseURL;
    const auto client = OpenAIHTTPAPI::create((base + QStringLiteral("/api52.php")).toUtf8(),
                                              base + QStringLiteral("/tokens.php"));
    client->fetchRequestToken(
        messages,
        [client](const OpenAIHTTPAPI::Messages& outgoing, std::int64_t token,
                 OpenAIHTTPAPI::Completion next) {
            client->callOpenAICorvanaAPI(outgoing, token, std::move(next));
        },
        [this, completion = std::move(completion)](const std::optional<GPTResponse>& answer) {
            complete(answer, completion);
        });
}

void IntentHandler::complete(const std::optional<GPTResponse>& answer,
                             const HandleCompletion& completion) {
    // No answer, or an answer without a choice: the user message stays until
    // the next intent empties the conversation.
    if (!answer || answer->choices.empty()) {
        completion(failure());
        return;
    }
    const QString content = answer->choices.front().message.content;
    qCInfo(lcIntent).noquote() << QStringLiteral("Adding a message about: ") + content;
    const QString answerText = content.trimmed();
    std::vector<Message>& messages = chatManager.conversation.messages;
    messages.push_back({QStringLiteral("assistant"), answerText});

    ChatWithAIIntentResponse response(ChatWithAIIntentResponseCode::Success, std::nullopt);
    response.responseMessage = answerText;
    if (const std::optional<QByteArray> data = chatManager.conversation.encoded()) {
        UserActivity activity(ChatWithAIIntent::className);
        activity.userInfo.insert(ChatWithAIIntent::conversationDataKey, *data);
        response.userActivity = std::move(activity);
    } else {
        qCInfo(lcIntent).noquote() << QStringLiteral("Error encoding conversation data: ") +
                                          QStringLiteral("the conversation is not a property list");
    }
    messages.clear();
    completion(response);
}
