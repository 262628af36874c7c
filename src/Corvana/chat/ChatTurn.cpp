/*
 * Runs one request for an answer and records the outcome in the store. start splits the chat into
 * its last question and the conversation before it and hands both to a streaming service, which
 * reports back through the streamingDid methods. Each way of finishing goes through end, and the
 * reports and stop methods test m_over first, so an outcome is stored at most once. Where a step
 * writes to the store, it does so before emitting its signal, so a receiver that reads the store
 * finds the new state.
 */
#include "chat/ChatTurn.h"

#include "AppLogging.h"
#include "shared/GlobalSettings.h"
#include "storage/ChatPictures.h"
#include "storage/ChatStore.h"

#include <algorithm>

namespace {

// The conversation before the chat's last message, and the response id of
// the latest message before it that has one.
struct Context {
    std::vector<Message> history;
    std::optional<QString> previousResponseId;
};

// Takes the chat by value because it removes the last message, which the store must keep. The chat
// must have at least one message; start checks this.
Context contextBeforeLastMessage(Chat chat) {
    chat.messages.pop_back();
    // Searches backwards: if messages 1 and 3 of 5 have an id, message 5 is dropped and the id of
    // message 3 is found.
    const auto withId =
        std::find_if(chat.messages.rbegin(), chat.messages.rend(), [](const ChatMessage& message) {
            return message.openaiResponseId.has_value();
        });
    return {ChatStore::conversationMessages(chat),
            withId != chat.messages.rend() ? withId->openaiResponseId : std::nullopt};
}

} // namespace

ChatTurn::ChatTurn(ChatStore& store, std::int64_t chatId, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_chatId(chatId) {
    connect(&store, &ChatStore::chatsChanged, this,
            [this](ChatStore::Change change, std::int64_t changedId) {
                // Nothing is written here, as the chat is gone. A finished turn can still be
                // waiting for its deletion, hence the test of m_over. The service is cancelled
                // before end, which clears the pointer.
                if (change == ChatStore::Change::Removed && changedId == m_chatId && !m_over) {
                    if (m_streamingService)
                        m_streamingService->cancel();
                    end();
                }
            });
}

// Without a chat or a message it returns with nothing sent and no signal emitted. Call it once for
// a turn.
void ChatTurn::start(const OpenAIStreamingService::Configuration& configuration,
                     const std::vector<QImage>& pictures) {
    const Chat* chat = m_store.chat(m_chatId);
    if (!chat || chat->messages.empty())
        return;
    const QString question = chat->messages.back().request;
    Context context = contextBeforeLastMessage(*chat);
    // Dropped before the log line, so that the log shows the id that is really sent.
    if (!GlobalSettings::usesResponsesAPI())
        context.previousResponseId.reset();
    qCInfo(lcChat).noquote() << QStringLiteral("[CHAT] Sending message. usesResponsesAPI=") +
                                    (GlobalSettings::usesResponsesAPI() ? QStringLiteral("true")
                                                                        : QStringLiteral("false")) +
                                    QStringLiteral(", previousResponseId=") +
                                    context.previousResponseId.value_or(QStringLiteral("nil"));

    m_streamingService = new OpenAIStreamingService(configuration, this);
    // Set before the streaming starts, so that no early report is missed.
    m_streamingService->setDelegate(this);
    if (!pictures.empty()) {
        m_streamingService->startStreamingWithImages(
            question.isEmpty() ? QStringLiteral("What's in this image?") : question,
            ChatPictures::preparedForSending(pictures), context.history,
            context.previousResponseId);
    } else {
        // Here the question travels as the last entry of the history; the call with pictures takes
        // it as an argument of its own and gets the history without it.
        context.history.push_back({QStringLiteral("user"), question});
        m_streamingService->startStreaming(context.history, context.previousResponseId);
    }
}

void ChatTurn::streamingDidReceiveText(const QString& text) {
    if (m_over)
        return;
    // stopKeepingAnswer reads this text back from the store as the partial answer.
    m_store.setLastResponse(m_chatId, text);
    emit textReceived(text);
}

void ChatTurn::streamingDidReceiveGeneratedImage(const QString& picture) {
    if (m_over)
        return;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(picture.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Malformed data drops the picture instead of keeping half of it. An empty string decodes
    // without an error, so it needs the second test.
    if (!decoded || decoded.decoded.isEmpty())
        return;
    m_generatedImages.append(decoded.decoded);
    emit generatedImageReceived();
}

void ChatTurn::streamingDidComplete(const QString& text, const std::optional<QString>& responseId) {
    if (m_over)
        return;
    m_store.completeLastMessage(
        m_chatId, text, responseId,
        std::vector<QByteArray>(m_generatedImages.begin(), m_generatedImages.end()));
    qCInfo(lcChat).noquote()
        << (responseId ? QStringLiteral("[CHAT] Received and saved responseId=") + *responseId
                       : QStringLiteral("[CHAT] Streaming completed but no responseId received"));
    // Emitted before end, so ChatTurns still lists this turn while receivers handle the signal.
    emit completed(text);
    end();
}

void ChatTurn::streamingDidFail(const StreamingError& error) {
    if (m_over)
        return;
    qCInfo(lcChat).noquote() << QStringLiteral("Streaming error: ") + error.description;
    m_store.failLastMessage(m_chatId);
    emit failed();
    end();
}

void ChatTurn::stop() {
    if (m_over)
        return;
    if (m_streamingService)
        m_streamingService->cancel();
    m_store.failLastMessage(m_chatId);
    end();
}

void ChatTurn::stopKeepingAnswer() {
    if (m_over)
        return;
    if (m_streamingService)
        m_streamingService->cancel();
    const Chat* chat = m_store.chat(m_chatId);
    const QString text =
        chat && !chat->messages.empty() ? chat->messages.back().response : QString();
    // Pictures without any text count as an answer.
    if (text.isEmpty() && m_generatedImages.isEmpty()) {
        m_store.failLastMessage(m_chatId);
        emit stoppedUnanswered();
    } else {
        m_store.completeLastMessage(
            m_chatId, text, std::nullopt,
            std::vector<QByteArray>(m_generatedImages.begin(), m_generatedImages.end()));
        qCInfo(lcChat).noquote() << QStringLiteral("[CHAT] Answer stopped and saved");
        emit completed(text);
    }
    end();
}

void ChatTurn::end() {
    // Set first, so that a stop called by a receiver of finished does nothing.
    m_over = true;
    if (m_streamingService) {
        // Reports already on their way find no receiver; the transfer ends with the client.
        m_streamingService->setDelegate(static_cast<ChatTurn*>(nullptr));
        // end can run inside a report made by the service, so the service must not be destroyed
        // until that call has returned.
        m_streamingService->deleteLater();
        m_streamingService = nullptr;
    }
    emit finished();
}
