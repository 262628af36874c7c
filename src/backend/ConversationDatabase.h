#pragma once

// The conversation store on a thread of its own. SQLite waits for a file that
// another process has locked, and writing a turn costs a disk sync; neither
// may hold up the event loop that serves every client. Each call runs on the
// store's thread, one after another, and resumes its caller on the caller's
// own executor.

#include "backend/Asio.h"
#include "backend/ConversationStore.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

class ConversationDatabase {
public:
    explicit ConversationDatabase(std::unique_ptr<ConversationStore> store);
    // Waits for the call that is running, if any.
    ~ConversationDatabase();
    ConversationDatabase(const ConversationDatabase&) = delete;
    ConversationDatabase& operator=(const ConversationDatabase&) = delete;

    awaitable<std::optional<json::array>> history(std::string responseId);
    awaitable<std::optional<std::string>> append(std::optional<std::string> previousId,
                                                 json::array messages);
    awaitable<std::optional<std::int64_t>> prune(std::chrono::system_clock::time_point cutoff);
    awaitable<bool> answers();

private:
    template <class Work> awaitable<std::invoke_result_t<Work&, ConversationStore&>> run(Work work);

    std::unique_ptr<ConversationStore> store_;
    net::thread_pool thread_{1};
};
