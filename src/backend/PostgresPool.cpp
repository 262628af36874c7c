/*
 * Workers borrow a connection and hand it back after use, so the mutex guards the idle list alone
 * and is not held during a statement or a connect.
 */
#include "backend/PostgresPool.h"

#include "backend/Log.h"

PostgresPool::PostgresPool(std::string uri, std::size_t connections,
                           std::chrono::milliseconds statementTimeout)
    : uri_(std::move(uri))
    , statementTimeout_(statementTimeout)
    , threads_(connections) {}

PostgresPool::~PostgresPool() {
    // Running work uses the idle list, so the threads must end before the members go.
    threads_.join();
}

std::unique_ptr<PostgresConnection> PostgresPool::take() {
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<PostgresConnection> connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    std::string error;
    std::unique_ptr<PostgresConnection> connection =
        PostgresConnection::open(uri_, statementTimeout_, &error);
    if (!connection)
        Log::write("database: cannot connect: " + error);
    return connection;
}

void PostgresPool::give(std::unique_ptr<PostgresConnection> connection) {
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

void PostgresPool::dropIdle() {
    std::vector<std::unique_ptr<PostgresConnection>> dropped;
    // Locked after dropped is declared, so the connections close once the mutex is free again.
    const std::lock_guard lock(mutex_);
    dropped.swap(idle_);
}
