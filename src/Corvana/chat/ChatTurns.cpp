/*
 * Maps each chat id to its running turn and lives as a child of the store, where of finds it
 * again. answerLastMessage adds a turn and its finished signal takes it out.
 */
#include "chat/ChatTurns.h"

#include "storage/ChatStore.h"

#include <QCoreApplication>

ChatTurns& ChatTurns::of(ChatStore& store) {
    if (auto* turns = store.findChild<ChatTurns*>(QString(), Qt::FindDirectChildrenOnly))
        return *turns;
    return *new ChatTurns(store); // owned by the store
}

ChatTurns::ChatTurns(ChatStore& store)
    : QObject(&store)
    , m_store(store) {
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            // Loops over a copy, because stop emits finished, whose handler erases from m_turns.
            for (const auto& [chatId, turn] : std::map(m_turns))
                turn->stop();
        });
    }
}

ChatTurn* ChatTurns::turn(std::int64_t chatId) const {
    const auto found = m_turns.find(chatId);
    return found != m_turns.end() ? found->second : nullptr;
}

ChatTurn* ChatTurns::answerLastMessage(std::int64_t chatId,
                                       const OpenAIStreamingService::Configuration& configuration,
                                       const std::vector<QImage>& pictures) {
    if (turn(chatId) || !m_store.isAnswering(chatId))
        return nullptr;
    auto* turn = new ChatTurn(m_store, chatId, this);
    m_turns[chatId] = turn;
    // Connected before start, so that a turn ending within start is removed too. The turn is still
    // emitting here, so its deletion waits.
    connect(turn, &ChatTurn::finished, this, [this, turn] {
        m_turns.erase(turn->chatId());
        turn->deleteLater();
    });
    turn->start(configuration, pictures);
    return turn;
}
