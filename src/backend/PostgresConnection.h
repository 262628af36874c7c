#pragma once

// One connection to PostgreSQL through libpq, used by one thread at a time.
// Every statement goes out with its values bound as parameters (text, or
// binary for bytea), never spliced into the SQL. The address is a libpq
// URI ("postgresql://user@host:port/dbname?..."); what it leaves out comes
// from the PG* environment variables and the password file, as for psql.
// A connection attempt gives up after 3 seconds unless the URI sets
// connect_timeout, and every statement after statementTimeout.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

class PostgresConnection {
public:
    // A bound value: SQL NULL when empty.
    struct Parameter {
        std::optional<std::string_view> value;
        bool binary = false;
    };
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    // nullptr with *error (one line, without the password) on failure.
    static std::unique_ptr<PostgresConnection>
    open(const std::string& uri, std::chrono::milliseconds statementTimeout, std::string* error);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Whether the text names a PostgreSQL database rather than a file.
    static bool isURI(std::string_view text);
    // The URI as it may be logged: user, host, port and database name, never
    // the password or the other parameters; nullopt when libpq cannot read it.
    static std::optional<std::string> describe(const std::string& uri);

    // Runs a statement; the result when it succeeded (rows or a command
    // status), else nullptr and the failure is logged.
    Result execute(const char* sql, const std::vector<Parameter>& parameters = {},
                   bool binaryResult = false);

    // False once the server is gone: the connection is then of no further use.
    bool healthy() const;

private:
    explicit PostgresConnection(pg_conn* connection);
    pg_conn* connection_;
};
