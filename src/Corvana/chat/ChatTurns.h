#pragma once

// ChatTurns: the turns running for one chat store, at most one per chat. It
// lives as long as the store (it is the store's child), so a turn goes on
// when the screen that started it is closed, and a screen that opens the chat
// later finds it here. When the app quits, running turns stop and keep their
// questions unanswered.

#include "chat/ChatTurn.h"

#include <QObject>

#include <cstdint>
#include <map>

class ChatStore;

class ChatTurns : public QObject {
    Q_OBJECT

public:
    // The turns of that store, created on first use.
    static ChatTurns& of(ChatStore& store);

    // The running turn of the chat, or null.
    ChatTurn* turn(std::int64_t chatId) const;
    // Starts the answer to the chat's last message, whose answer the store
    // must show as arriving; null when the chat is unknown or already has a
    // running turn.
    ChatTurn* answerLastMessage(std::int64_t chatId,
                                const OpenAIStreamingService::Configuration& configuration,
                                const std::vector<QImage>& pictures);

private:
    explicit ChatTurns(ChatStore& store);

    ChatStore& m_store;
    std::map<std::int64_t, ChatTurn*> m_turns;
};
