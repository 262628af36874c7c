/*
 * Hands blocking store calls to a single worker thread and brings each result back to the awaiting
 * coroutine. The public methods move their arguments into a function object, so the worker does
 * not read the caller's memory, and run() spawns that object on thread_. The pool has one thread
 * and the work has no suspension point, so two calls cannot use store_ at once.
 */
#include "backend/ConversationDatabase.h"

// The function objects below are named before they are awaited: GCC 12
// destroys a temporary inside a co_await expression twice when it holds
// members with destructors.

ConversationDatabase::ConversationDatabase(std::unique_ptr<ConversationStore> store)
    : store_(std::move(store)) {}

ConversationDatabase::~ConversationDatabase() {
    // Joining here, before any member is destroyed, lets queued work still find store_ alive.
    thread_.join();
}

template <class Work>
awaitable<std::invoke_result_t<Work&, ConversationStore&>> ConversationDatabase::run(Work work) {
    using Result = std::invoke_result_t<Work&, ConversationStore&>;
    // The coroutine reads work through the closure, not from its own frame; co_spawn keeps the
    // closure until the coroutine ends.
    auto task = [this, work = std::move(work)]() mutable -> awaitable<Result> {
        co_return work(*store_);
    };
    // An exception from the store is rethrown at the caller's co_await.
    co_return co_await net::co_spawn(thread_, std::move(task), net::use_awaitable);
}

awaitable<std::optional<json::array>> ConversationDatabase::history(std::string responseId) {
    auto work = [id = std::move(responseId)](ConversationStore& store) {
        return store.history(id);
    };
    co_return co_await run(std::move(work));
}

awaitable<std::optional<std::string>>
ConversationDatabase::append(std::optional<std::string> previousId, json::array messages) {
    auto work = [previous = std::move(previousId),
                 turn = std::move(messages)](ConversationStore& store) {
        return store.append(previous, turn);
    };
    co_return co_await run(std::move(work));
}

awaitable<std::optional<std::int64_t>>
ConversationDatabase::prune(std::chrono::system_clock::time_point cutoff) {
    auto work = [cutoff](ConversationStore& store) {
        return store.prune(cutoff);
    };
    co_return co_await run(std::move(work));
}

awaitable<bool> ConversationDatabase::answers() {
    auto work = [](ConversationStore& store) {
        return store.answers();
    };
    co_return co_await run(std::move(work));
}
