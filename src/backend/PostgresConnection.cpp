/*
 * Wraps blocking libpq calls. Opening merges defaults with the URI, connects, silences notices and
 * sets the statement time-out before the caller gets the connection. A statement is then sent with
 * its parameters laid out as the parallel arrays libpq wants. A failure comes back as null, with
 * its message folded into one line for the caller or the log, and the health check then tells a
 * failed statement from a lost server.
 */
#include "backend/PostgresConnection.h"

#include "backend/Log.h"

#include <libpq-fe.h>

#include <array>
#include <utility>

namespace {
// libpq's messages end with a line feed, and some have several lines
// (indented by tabs).
std::string oneLine(const char* message) {
    // Each run of blanks becomes one space, with none at either end: "a\n\tb\n" gives "a b". Null
    // gives an empty line.
    std::string line;
    for (const char* c = message ? message : ""; *c; ++c) {
        const bool blank = *c == '\n' || *c == '\t' || *c == ' ';
        if (!blank)
            line += *c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    if (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// What a URI leaves out: a short connect time-out, and keepalives and a TCP
// user time-out so that a server that vanishes without closing the
// connection (a lost machine) is noticed within seconds instead of minutes.
constexpr std::array<std::pair<const char*, const char*>, 6> connectionDefaults = {{
    {"connect_timeout", "3"},
    {"keepalives_idle", "10"},
    {"keepalives_interval", "5"},
    {"keepalives_count", "3"},
    {"tcp_user_timeout", "15000"},
    {"application_name", "corvana-backend"},
}};

// The server's notices ("relation ... already exists, skipping") are
// informational; libpq would print each on standard error, over several lines.
void ignoreNotice(void*, const char*) {}

struct ConninfoDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
} // namespace

void PostgresConnection::ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

bool PostgresConnection::isURI(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

std::optional<std::string> PostgresConnection::describe(const std::string& uri) {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, ConninfoDeleter> options(
        PQconninfoParse(uri.c_str(), &error));
    PQfreemem(error); // may quote the URI, password included
    if (!options)
        return std::nullopt;
    std::string user, host, port, database;
    // The array ends with a null keyword. Values the URI does not set stay null, as parsing adds
    // no defaults, so a host taken from the environment is missing from the text.
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        const std::string_view keyword = option->keyword;
        std::string* into = keyword == "user"     ? &user
                            : keyword == "host"   ? &host
                            : keyword == "port"   ? &port
                            : keyword == "dbname" ? &database
                                                  : nullptr;
        if (into && option->val)
            *into = option->val;
    }
    return "postgresql://" + (user.empty() ? "" : user + "@") + host +
           (port.empty() ? "" : ":" + port) + "/" + database;
}

std::unique_ptr<PostgresConnection>
PostgresConnection::open(const std::string& uri, std::chrono::milliseconds statementTimeout,
                         std::string* error) {
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : connectionDefaults) {
        keywords.push_back(keyword);
        values.push_back(value);
    }
    // Later entries win: the URI overrides the defaults.
    keywords.insert(keywords.end(), {"dbname", nullptr});
    // Both arrays end with a null. The final argument 1 of the connect call lets dbname hold a
    // whole URI, which libpq expands in place.
    values.insert(values.end(), {uri.c_str(), nullptr});
    pg_conn* connection = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!connection) {
        *error = "out of memory";
        return nullptr;
    }
    // Takes ownership before the status check: libpq returns an object for a failed attempt too,
    // and it must be finished.
    std::unique_ptr<PostgresConnection> opened(new PostgresConnection(connection));
    if (PQstatus(connection) != CONNECTION_OK) {
        *error = oneLine(PQerrorMessage(connection));
        return nullptr;
    }
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    const std::string timeout = std::to_string(statementTimeout.count());
    // SET takes no bound values, set_config does; false keeps the setting for the session rather
    // than the transaction. A bare number counts as milliseconds: 5 seconds go out as 5000.
    if (!opened->execute("SELECT set_config('statement_timeout', $1, false)", {{timeout}})) {
        *error = "cannot set the statement time-out";
        return nullptr;
    }
    return opened;
}

PostgresConnection::PostgresConnection(pg_conn* connection)
    : connection_(connection) {}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection_);
}

// Reads the state libpq noted during its last call; nothing is sent, so a server lost since then
// still looks healthy.
bool PostgresConnection::healthy() const {
    return PQstatus(connection_) == CONNECTION_OK;
}

PostgresConnection::Result PostgresConnection::execute(const char* sql,
                                                       const std::vector<Parameter>& parameters,
                                                       bool binaryResult) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Parameter& parameter : parameters) {
        values.push_back(parameter.value ? parameter.value->data() : nullptr);
        lengths.push_back(parameter.value ? static_cast<int>(parameter.value->size()) : 0);
        formats.push_back(parameter.binary ? 1 : 0);
    }
    // Text parameters must end with a NUL, which a string_view need not have.
    std::vector<std::string> texts;
    // Reserved up front because values keeps pointers into these strings: growing the vector would
    // move them, and a short string's characters move with it.
    texts.reserve(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].value && !parameters[i].binary)
            values[i] = texts.emplace_back(*parameters[i].value).c_str();
    }
    // No types are given, so the server infers them from the statement. Lengths count for binary
    // values only; libpq ignores them for text and NULL.
    Result result(PQexecParams(connection_, sql, static_cast<int>(parameters.size()), nullptr,
                               values.data(), lengths.data(), formats.data(),
                               binaryResult ? 1 : 0));
    // A null result reads as a fatal error here, and its message then comes from the connection.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    Log::write("database: " +
               oneLine(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection_)));
    return nullptr;
}
