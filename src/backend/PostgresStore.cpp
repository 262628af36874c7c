/*
 * Keeps conversations as rows linked from each turn to the one before it, and pictures as rows of
 * bytes. open migrates the schema over a connection of its own before it builds the store. The
 * other calls pack their SQL into a function object that owns its inputs, and await the pool's run
 * of it. An empty optional from that object means that the statement failed; the lookups wrap a
 * second optional inside it, so that "no such row" stays distinct from "no answer".
 */
#include "backend/PostgresStore.h"

#include "backend/PostgresSchema.h"
#include "backend/RandomId.h"

#include <libpq-fe.h>

#include <cstdlib>

// The function objects below are named before they are awaited (see
// PostgresPool::run).

namespace {
// Ten seconds, for the migrating connection and the pool alike.
constexpr std::chrono::milliseconds statementTimeout{10000};

using Row = PostgresConnection::Parameter;

// Text for to_timestamp($1). The fraction of a second is dropped: an instant 1700000000.9 seconds
// after the epoch gives "1700000000", so pruning keeps slightly more, never less.
std::string epochSeconds(std::chrono::system_clock::time_point instant) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count());
}

// The number of rows a DELETE removed.
std::optional<std::int64_t> removedRows(const PostgresConnection::Result& result) {
    if (!result)
        return std::nullopt;
    return std::atoll(PQcmdTuples(result.get()));
}

// The messages of a conversation's turns, oldest turn first; an empty
// optional when a turn is not a JSON array.
std::optional<json::array> joinTurns(const PostgresConnection::Result& result) {
    // Flattens the rows in the order they come: turns holding [a, b] and [c] give [a, b, c]. The
    // order by age is the query's work.
    json::array messages;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        boost::system::error_code error;
        json::value turn = json::parse(PQgetvalue(result.get(), row, 0), error);
        if (error || !turn.is_array())
            return std::nullopt;
        for (json::value& message : turn.get_array())
            messages.push_back(std::move(message));
    }
    return messages;
}
} // namespace

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& uri, std::size_t connections,
                                                   std::string* error) {
    const std::unique_ptr<PostgresConnection> connection =
        PostgresConnection::open(uri, statementTimeout, error);
    // The order matters: the connection is dereferenced only once it is known to exist, and the
    // pool is built only after the schema is current.
    if (!connection || !PostgresSchema::migrate(*connection, error))
        return nullptr;
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<PostgresStore>(new PostgresStore(uri, connections));
}

PostgresStore::PostgresStore(const std::string& uri, std::size_t connections)
    : pool_(uri, connections, statementTimeout) {}

awaitable<Lookup<json::array>> PostgresStore::history(std::string responseId) {
    auto work = [id = std::move(responseId)](
                    PostgresConnection& connection) -> std::optional<std::optional<json::array>> {
        // Walks from the named turn back to the first. If c continues b and b continues a, their
        // depths are 0, 1 and 2, and the descending order returns a, b, c. The walk ends at a turn
        // whose previous is null, which joins no row.
        const PostgresConnection::Result result =
            connection.execute("WITH RECURSIVE chain(id, previous, messages, depth) AS ("
                               " SELECT id, previous, messages, 0 FROM turns WHERE id = $1"
                               " UNION ALL"
                               " SELECT t.id, t.previous, t.messages, c.depth + 1"
                               " FROM turns t JOIN chain c ON t.id = c.previous)"
                               " SELECT messages FROM chain ORDER BY depth DESC",
                               {Row{id}});
        if (!result)
            return std::nullopt;
        // An engaged outer optional around an empty one: the database answered, but has no such
        // turn.
        if (PQntuples(result.get()) == 0)
            return std::optional<json::array>();
        // The result is wrapped once more, so a turn that is not a JSON array also reads as
        // nothing found, not as unavailable.
        return joinTurns(result);
    };
    const auto found = co_await pool_.run(std::move(work));
    co_return found ? Lookup<json::array>{*found} : Lookup<json::array>{{}, true};
}

awaitable<std::optional<std::string>> PostgresStore::append(std::optional<std::string> previousId,
                                                            json::array messages) {
    auto work = [previous = std::move(previousId), text = json::serialize(messages)](
                    PostgresConnection& connection) -> std::optional<std::string> {
        // The id is made inside the work, so each run of it inserts under a fresh one.
        const std::optional<std::string> id = RandomId::responseId();
        if (!id)
            return std::nullopt;
        // A view into the captured string, which outlives the statement; an empty optional marks
        // the first turn of a conversation.
        const std::optional<std::string_view> continued =
            previous ? std::optional<std::string_view>(*previous) : std::nullopt;
        if (!connection.execute("INSERT INTO turns (id, previous, messages) VALUES ($1, $2, $3)",
                                {Row{*id}, Row{continued}, Row{text}}))
            return std::nullopt;
        return id;
    };
    co_return co_await pool_.run(std::move(work));
}

awaitable<std::optional<std::int64_t>>
PostgresStore::pruneConversations(std::chrono::system_clock::time_point cutoff) {
    // The recent turns and everything they continue are kept.
    auto work = [seconds = epochSeconds(cutoff)](PostgresConnection& connection) {
        // An old turn a that a recent turn b continues is kept with b; an old turn that no kept
        // turn continues goes. UNION drops duplicates, so an ancestor shared by several branches
        // is followed once. The IS NOT NULL test is essential: with a null among the kept ids, NOT
        // IN is never true and nothing would be deleted.
        return removedRows(
            connection.execute("WITH RECURSIVE kept(id) AS ("
                               " SELECT id FROM turns WHERE created >= to_timestamp($1)"
                               " UNION"
                               " SELECT t.previous FROM turns t JOIN kept k ON t.id = k.id"
                               " WHERE t.previous IS NOT NULL)"
                               " DELETE FROM turns WHERE id NOT IN (SELECT id FROM kept)",
                               {Row{seconds}}));
    };
    co_return co_await pool_.run(std::move(work));
}

awaitable<std::optional<std::string>> PostgresStore::addPicture(std::string png) {
    auto work = [bytes =
                     std::move(png)](PostgresConnection& connection) -> std::optional<std::string> {
        // 12 bytes make 24 lower-case hex digits, a form that pictureId accepts when the path
        // comes back.
        const std::optional<std::string> id = RandomId::hex(12);
        if (!id || !connection.execute("INSERT INTO pictures (id, png) VALUES ($1, $2)",
                                       {Row{*id}, Row{bytes, true}}))
            return std::nullopt;
        return picturePath(*id);
    };
    co_return co_await pool_.run(std::move(work));
}

awaitable<Lookup<std::string>> PostgresStore::findPicture(std::string path) {
    std::optional<std::string> id = pictureId(path);
    // A path that no picture can have is answered as nothing found, without using a connection.
    if (!id)
        co_return Lookup<std::string>{};
    auto work = [id = std::move(*id)](
                    PostgresConnection& connection) -> std::optional<std::optional<std::string>> {
        const PostgresConnection::Result result =
            connection.execute("SELECT png FROM pictures WHERE id = $1", {Row{id}}, true);
        if (!result)
            return std::nullopt;
        if (PQntuples(result.get()) == 0)
            return std::optional<std::string>();
        // Copied by length, since a PNG contains zero bytes that would end a C string early.
        return std::string(PQgetvalue(result.get(), 0, 0),
                           static_cast<std::size_t>(PQgetlength(result.get(), 0, 0)));
    };
    const auto found = co_await pool_.run(std::move(work));
    co_return found ? Lookup<std::string>{*found} : Lookup<std::string>{{}, true};
}

awaitable<std::optional<std::int64_t>>
PostgresStore::prunePictures(std::chrono::system_clock::time_point cutoff) {
    // Pictures have no links, so age alone decides. One made exactly at the cutoff stays, as with
    // turns.
    auto work = [seconds = epochSeconds(cutoff)](PostgresConnection& connection) {
        return removedRows(connection.execute(
            "DELETE FROM pictures WHERE created < to_timestamp($1)", {Row{seconds}}));
    };
    co_return co_await pool_.run(std::move(work));
}

awaitable<bool> PostgresStore::answers() {
    // Failure is an empty optional rather than false, so has_value alone gives the answer.
    auto work = [](PostgresConnection& connection) -> std::optional<bool> {
        return connection.execute("SELECT 1") ? std::optional(true) : std::nullopt;
    };
    co_return (co_await pool_.run(std::move(work))).has_value();
}
