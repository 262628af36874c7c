#pragma once

// The conversations the backend remembers for upstreams without their own
// memory (openai-chat and demo), in an SQLite file. Each answer gets a fresh
// response id under which the turn's messages (the client's new messages and
// the answer) are stored with the id of the answer they continue, so a later
// turn that names the id continues the whole chain. Every statement binds its
// values; no outside text ever becomes SQL. The file (and SQLite's -wal and
// -shm files beside it, which take its mode) is readable by its owner only.
// One instance is used by one thread at a time.

#include "backend/Asio.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

class ConversationStore {
public:
    // Opens (creating when needed) the file; nullptr with *error on failure.
    static std::unique_ptr<ConversationStore> open(const std::string& path, std::string* error);
    ~ConversationStore();
    ConversationStore(const ConversationStore&) = delete;
    ConversationStore& operator=(const ConversationStore&) = delete;

    // Every message of the conversation that ends with the answer responseId,
    // oldest first; nullopt when the id is unknown.
    std::optional<json::array> history(const std::string& responseId);

    // Stores a turn after previousId (none: a new conversation) and returns
    // the new response id; nullopt when the file cannot be written.
    std::optional<std::string> append(const std::optional<std::string>& previousId,
                                      const json::array& messages);

    // Forgets every conversation that has not been continued since cutoff:
    // a turn is kept while it, or a turn continuing it, is newer. Returns the
    // number of turns removed, or nullopt when the file cannot be written.
    std::optional<std::int64_t> prune(std::chrono::system_clock::time_point cutoff);

    // Whether the file can be read.
    bool answers();

private:
    explicit ConversationStore(sqlite3* database);
    sqlite3* database_;
};
