/*
 * Takes an activity through a row of early returns and only then commits: no setting, chat or
 * signal is touched until the data has decoded and holds two messages. After that open() looks at
 * the top screen, and the scheduler can bring it back for a second and last look. The id is
 * returned once the chat is saved, so it does not tell the caller whether the chat was opened.
 */
#include "shell/ContinueConversation.h"

#include "AppLogging.h"
#include "platform/intents/UserActivity.h"
#include "shared/ChatWithAIIntent.h"
#include "shared/Conversation.h"
#include "shared/GlobalSettings.h"
#include "storage/ChatStore.h"

#include <QTimer>

#include <utility>

ContinueConversation::ContinueConversation(ChatStore& store, std::function<TopScreen()> topScreen,
                                           Scheduler scheduler, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_topScreen(std::move(topScreen))
    , m_scheduler(std::move(scheduler)) {
    // The default timer has this object as its context, so a pending retry is dropped when the
    // object is destroyed. A scheduler passed in has to see to that itself, because the work
    // captures this.
    if (!m_scheduler) {
        m_scheduler = [this](std::chrono::milliseconds delay, std::function<void()> work) {
            QTimer::singleShot(delay, this, std::move(work));
        };
    }
}

std::optional<std::int64_t>
ContinueConversation::continueUserActivity(const UserActivity& activity) {
    if (activity.activityType != ChatWithAIIntent::className)
        return std::nullopt;
    const PlistValue* entry = activity.userInfoValue(ChatWithAIIntent::conversationDataKey);
    const QByteArray* data = entry ? entry->data() : nullptr;
    if (!data)
        return std::nullopt;
    QString error;
    const std::optional<Conversation> conversation = Conversation::decoded(*data, &error);
    if (!conversation) {
        qCInfo(lcUi).noquote() << QStringLiteral("Error decoding conversation data: ") + error;
        return std::nullopt;
    }
    // Messages 0 and 1 are read by index below. Further ones are ignored: of five messages, the
    // first two make the exchange.
    if (conversation->messages.size() < 2) {
        qCInfo(lcUi).noquote()
            << QStringLiteral("Conversation data dropped: %1 messages, no question and answer")
                   .arg(conversation->messages.size());
        return std::nullopt;
    }

    GlobalSettings::setSelectedModel(GlobalSettings::defaultModel());
    emit currentModelChanged();

    Chat chat = m_store.newChat();
    ChatMessage exchange;
    exchange.messageId = 0;
    exchange.request = conversation->messages.at(0).content;
    exchange.response = conversation->messages.at(1).content;
    chat.messages.push_back(std::move(exchange));
    const std::int64_t chatId = m_store.appendChat(std::move(chat));
    m_store.saveChats();

    open(chatId, true);
    return chatId;
}

void ContinueConversation::open(std::int64_t chatId, bool mayRetry) {
    switch (m_topScreen()) {
    case TopScreen::MainScreen:
        qCInfo(lcUi).noquote()
            << QStringLiteral("Continued conversation opened as chat %1").arg(chatId);
        emit openChatRequested(chatId);
        return;
    case TopScreen::Nothing:
    case TopScreen::StartScreen:
        if (mayRetry) {
            // The second look passes false, so a start screen still there after 2000 ms ends at
            // the log line below instead of scheduling again.
            m_scheduler(openRetryDelay, [this, chatId] { open(chatId, false); });
            return;
        }
        break;
    case TopScreen::OtherScreen:
        break;
    }
    qCInfo(lcUi).noquote()
        << QStringLiteral("Continued conversation saved as chat %1, not opened").arg(chatId);
}
