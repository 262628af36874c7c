/*
 * Serves the store interface from two places: conversation calls are awaited on the conversation
 * database, while picture calls go straight to the in-memory store and finish without suspending.
 * The two halves share no state.
 */
#include "backend/SqliteStore.h"

SqliteStore::SqliteStore(std::unique_ptr<ConversationStore> conversations)
    : conversations_(std::move(conversations)) {}

awaitable<Lookup<json::array>> SqliteStore::history(std::string responseId) {
    std::optional<json::array> found = co_await conversations_.history(std::move(responseId));
    // unavailable keeps its default of false, so an empty result from here reads as an unknown
    // conversation, never as a database that gave no answer.
    co_return Lookup<json::array>{std::move(found)};
}

awaitable<std::optional<std::string>> SqliteStore::append(std::optional<std::string> previousId,
                                                          json::array messages) {
    co_return co_await conversations_.append(std::move(previousId), std::move(messages));
}

awaitable<std::optional<std::int64_t>>
SqliteStore::pruneConversations(std::chrono::system_clock::time_point cutoff) {
    co_return co_await conversations_.prune(cutoff);
}

awaitable<std::optional<std::string>> SqliteStore::addPicture(std::string png) {
    co_return pictures_.add(std::move(png));
}

awaitable<Lookup<std::string>> SqliteStore::findPicture(std::string path) {
    std::optional<std::string> found = pictures_.find(path);
    co_return Lookup<std::string>{std::move(found)};
}

awaitable<std::optional<std::int64_t>>
SqliteStore::prunePictures(std::chrono::system_clock::time_point) {
    // Zero rather than nullopt, which callers take as a failure.
    co_return 0; // the memory holds the most recent pictures only
}

awaitable<bool> SqliteStore::answers() {
    co_return co_await conversations_.answers();
}
