#pragma once

// ContinueConversation: turns a conversation the assistant answered (the
// hand-over activity of ChatWithAIIntent) into a saved chat and opens it.
//
// The activity must be of that type and hold the exchange under
// "conversationData"; otherwise it is ignored. An exchange that cannot be
// decoded, or that lacks a question and its answer, is logged and dropped.
// Else the default model becomes the current one, and a new chat with the
// exchange as its message 0 is appended and saved at once. Then the window's
// top screen decides: the main screen opens the chat now; no window yet or
// the start screen gives it one more try after openRetryDelay; anything else
// (the PIN screen, say) opens nothing, and the chat is simply listed.

#include "shell/TopScreen.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class ChatStore;
struct UserActivity;

class ContinueConversation : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds openRetryDelay{2000};

    // Runs work on the main thread once the delay has passed.
    using Scheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    // Without a scheduler, a single-shot timer of this object runs the retry.
    ContinueConversation(ChatStore& store, std::function<TopScreen()> topScreen,
                         Scheduler scheduler = {}, QObject* parent = nullptr);

    // The new chat's id; nothing when the activity was ignored or dropped.
    std::optional<std::int64_t> continueUserActivity(const UserActivity& activity);

signals:
    // The default model has become the current one.
    void currentModelChanged();
    void openChatRequested(std::int64_t chatId);

private:
    void open(std::int64_t chatId, bool mayRetry);

    ChatStore& m_store;
    std::function<TopScreen()> m_topScreen;
    Scheduler m_scheduler;
};
