#pragma once

// At most N connections to PostgreSQL, each used by one of N worker threads,
// so that no statement holds up the event loop. A call runs on a worker with
// a connection (an idle one, or a new one) and resumes its caller on the
// caller's own executor; calls beyond N wait their turn. A connection that
// broke (the server restarted or went away) is dropped with the idle ones,
// and the call is tried once more on a new connection, so the first request after a restart is
// answered; while the server is down every call fails fast (connection
// refused) or after the connect time-out.

#include "backend/Asio.h"
#include "backend/PostgresConnection.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class PostgresPool {
public:
    PostgresPool(std::string uri, std::size_t connections,
                 std::chrono::milliseconds statementTimeout);
    // Waits for the calls that are running.
    ~PostgresPool();
    PostgresPool(const PostgresPool&) = delete;
    PostgresPool& operator=(const PostgresPool&) = delete;

    // work: std::optional<T>(PostgresConnection&), nullopt when its statement
    // failed. nullopt also when no connection could be had.
    template <class Work>
    awaitable<std::invoke_result_t<Work&, PostgresConnection&>> run(Work work) {
        using Result = std::invoke_result_t<Work&, PostgresConnection&>;
        // Named before it is awaited: GCC 12 destroys a temporary inside a
        // co_await expression twice when it holds members with destructors.
        auto task = [this, work = std::move(work)]() mutable -> awaitable<Result> {
            co_return runHere(work);
        };
        co_return co_await net::co_spawn(threads_, std::move(task), net::use_awaitable);
    }

private:
    template <class Work> std::invoke_result_t<Work&, PostgresConnection&> runHere(Work& work) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::unique_ptr<PostgresConnection> connection = take();
            if (!connection)
                return std::nullopt;
            auto result = work(*connection);
            if (connection->healthy()) {
                give(std::move(connection));
                return result;
            }
            dropIdle(); // opened to the same server: as broken as this one
        }
        return std::nullopt;
    }

    // An idle connection or a new one; nullptr when none can be opened.
    std::unique_ptr<PostgresConnection> take();
    void give(std::unique_ptr<PostgresConnection> connection);
    void dropIdle();

    const std::string uri_;
    const std::chrono::milliseconds statementTimeout_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    net::thread_pool threads_;
};
