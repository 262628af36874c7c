#include "backend/ConversationDatabase.h"

ConversationDatabase::ConversationDatabase(std::unique_ptr<ConversationStore> store)
    : store_(std::move(store)) {}

ConversationDatabase::~ConversationDatabase() {
    thread_.join();
}

template <class Work>
awaitable<std::invoke_result_t<Work&, ConversationStore&>> ConversationDatabase::run(Work work) {
    using Result = std::invoke_result_t<Work&, ConversationStore&>;
    co_return co_await net::co_spawn(
        thread_,
        [this, work = std::move(work)]() mutable -> awaitable<Result> { co_return work(*store_); },
        net::use_awaitable);
}

awaitable<std::optional<json::array>> ConversationDatabase::history(std::string responseId) {
    co_return co_await run(
        [id = std::move(responseId)](ConversationStore& store) { return store.history(id); });
}

awaitable<std::optional<std::string>>
ConversationDatabase::append(std::optional<std::string> previousId, json::array messages) {
    co_return co_await run([previous = std::move(previousId), turn = std::move(messages)](
                               ConversationStore& store) { return store.append(previous, turn); });
}

awaitable<std::optional<std::int64_t>>
ConversationDatabase::prune(std::chrono::system_clock::time_point cutoff) {
    co_return co_await run([cutoff](ConversationStore& store) { return store.prune(cutoff); });
}
