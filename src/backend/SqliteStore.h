#pragma once

// The store of a backend on one machine: the conversations in an SQLite file
// on a thread of its own (ConversationDatabase), the pictures in memory
// (ImageStore). The pictures stay out of the file: they are fetched once,
// right after they are made, by the client that asked for them, and writing
// each one to disk and keeping it for the whole retention period would cost
// more than it serves; a restart forgets them.

#include "backend/ConversationDatabase.h"
#include "backend/ImageStore.h"
#include "backend/Store.h"

#include <memory>

class SqliteStore : public Store {
public:
    explicit SqliteStore(std::unique_ptr<ConversationStore> conversations);

    awaitable<Lookup<json::array>> history(std::string responseId) override;
    awaitable<std::optional<std::string>> append(std::optional<std::string> previousId,
                                                 json::array messages) override;
    awaitable<std::optional<std::int64_t>>
    pruneConversations(std::chrono::system_clock::time_point cutoff) override;

    awaitable<std::optional<std::string>> addPicture(std::string png) override;
    awaitable<Lookup<std::string>> findPicture(std::string path) override;
    awaitable<std::optional<std::int64_t>>
    prunePictures(std::chrono::system_clock::time_point cutoff) override;

    awaitable<bool> answers() override;

private:
    ConversationDatabase conversations_;
    ImageStore pictures_;
};
