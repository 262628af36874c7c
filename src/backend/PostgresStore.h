#pragma once

// The store that instances on any number of machines share: conversations
// and pictures in one PostgreSQL database (PostgresSchema), reached through a
// bounded pool of connections on worker threads (PostgresPool). Every
// statement binds its values. Pictures are kept as bytea with the time they
// were made and, like the conversations, forgotten after the retention
// period; their ids are random, so no two instances hand out the same one.

#include "backend/PostgresPool.h"
#include "backend/Store.h"

#include <memory>

class PostgresStore : public Store {
public:
    // Connects once and brings the schema up to date before the backend
    // serves; nullptr with *error (without the password) on failure.
    static std::unique_ptr<PostgresStore> open(const std::string& uri, std::size_t connections,
                                               std::string* error);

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
    PostgresStore(const std::string& uri, std::size_t connections);
    PostgresPool pool_;
};
