/*
 * Keeps conversations as linked rows in one SQLite table: each row holds one turn's messages as
 * JSON text and the id of the turn before it. append() adds a row, history() walks the links
 * backwards from an answer to rebuild the conversation, and prune() walks them the same way to
 * find what must stay. A method prepares its statement, binds, steps and finalizes it before
 * returning, so no statement outlives a call. Failures come back as nullopt, or false from
 * answers().
 */
#include "backend/ConversationStore.h"

#include "backend/Log.h"
#include "backend/RandomId.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// A failed prepare leaves the pointer null, so callers test the returned Statement before they
// bind or step.
Statement prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    return Statement(statement);
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary such as the result
// of json::serialize() may be passed.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::int64_t secondsSinceEpoch(std::chrono::system_clock::time_point instant) {
    return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
}

// SQLite creates a new file with the process's umask (usually world-readable)
// and gives its -wal and -shm files the same mode, so a new file is created
// owner-only before SQLite opens it.
bool createOwnerOnly(const std::string& path, std::string* error) {
    // Without O_TRUNC an existing database keeps its contents. The descriptor is closed before
    // SQLite opens the file, because closing any descriptor of a file drops the POSIX locks the
    // process holds on it.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        *error = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    ::close(file);
    return true;
}

// Runs at every open, so each statement must be repeatable. A NULL in previous marks the first
// turn of a conversation; created is in whole seconds since the epoch.
const char* const schema = "PRAGMA journal_mode=WAL;"
                           "PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE IF NOT EXISTS turns("
                           " id TEXT PRIMARY KEY,"
                           " previous TEXT,"
                           " messages TEXT NOT NULL,"
                           " created INTEGER NOT NULL);";
} // namespace

std::unique_ptr<ConversationStore> ConversationStore::open(const std::string& path,
                                                           std::string* error) {
    if (!createOwnerOnly(path, error))
        return nullptr;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(database, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = database ? sqlite3_errmsg(database) : "out of memory";
        // A failed open can still leave a handle that must be closed. The error text belongs to
        // that handle, so it is copied into *error first.
        sqlite3_close(database);
        return nullptr;
    }
    // A statement that meets another connection's lock now retries for up to 2000 ms before it
    // fails.
    sqlite3_busy_timeout(database, 2000);
    return std::unique_ptr<ConversationStore>(new ConversationStore(database));
}

ConversationStore::ConversationStore(sqlite3* database)
    : database_(database) {}

ConversationStore::~ConversationStore() {
    // sqlite3_close refuses while statements are open; the Statement objects are local to the
    // methods, so none is left by now.
    sqlite3_close(database_);
}

// The recursion starts at responseId with depth 0 and follows previous until it is NULL, which
// equals no id. If C continues B and B continues A, history("C") gives C depth 0, B depth 1 and A
// depth 2, and the descending order returns A, B, C.
std::optional<json::array> ConversationStore::history(const std::string& responseId) {
    const Statement statement =
        prepare(database_, "WITH RECURSIVE chain(id, previous, messages, depth) AS ("
                           " SELECT id, previous, messages, 0 FROM turns WHERE id = ?1"
                           " UNION ALL"
                           " SELECT t.id, t.previous, t.messages, c.depth + 1"
                           " FROM turns t JOIN chain c ON t.id = c.previous)"
                           " SELECT messages FROM chain ORDER BY depth DESC");
    if (!statement)
        return std::nullopt;
    bindText(statement.get(), 1, responseId);
    // Tells an unknown id from a known turn whose message array is empty.
    bool found = false;
    json::array messages;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        found = true;
        // The column text is valid only until the next step or finalize; parsing copies what is
        // needed from it.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        boost::system::error_code error;
        json::value turn = json::parse(text ? text : "", error);
        // One unreadable row fails the whole lookup, so that the conversation is not continued
        // with a gap in it.
        if (error || !turn.is_array())
            return std::nullopt;
        for (json::value& message : turn.get_array())
            messages.push_back(std::move(message));
    }
    if (!found)
        return std::nullopt;
    return messages;
}

std::optional<std::string> ConversationStore::append(const std::optional<std::string>& previousId,
                                                     const json::array& messages) {
    // The id is the primary key, so a duplicate would make the INSERT fail rather than overwrite
    // another turn.
    const std::optional<std::string> id = RandomId::responseId();
    const Statement statement = prepare(
        database_, "INSERT INTO turns(id, previous, messages, created) VALUES (?1, ?2, ?3, ?4)");
    if (!id || !statement)
        return std::nullopt;
    bindText(statement.get(), 1, *id);
    // A parameter that is not bound is NULL, which is how a new conversation is stored.
    if (previousId)
        bindText(statement.get(), 2, *previousId);
    bindText(statement.get(), 3, json::serialize(messages));
    sqlite3_bind_int64(statement.get(), 4, secondsSinceEpoch(std::chrono::system_clock::now()));
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Log::write(std::string("conversation store: cannot save a turn: ") +
                   sqlite3_errmsg(database_));
        return std::nullopt;
    }
    return id;
}

// With A created at 100, B continuing A at 900, an unrelated C at 200 and a cutoff of 500, kept
// starts as B and gains A, so only C is deleted. A turn created exactly at the cutoff stays. UNION
// drops repeats, so an ancestor shared by several branches is followed once. The IS NOT NULL test
// is essential: a single NULL in kept would keep NOT IN from ever being true, and nothing would be
// deleted.
std::optional<std::int64_t> ConversationStore::prune(std::chrono::system_clock::time_point cutoff) {
    // The recent turns and everything they continue are kept.
    const Statement statement =
        prepare(database_, "WITH RECURSIVE kept(id) AS ("
                           " SELECT id FROM turns WHERE created >= ?1"
                           " UNION"
                           " SELECT t.previous FROM turns t JOIN kept k ON t.id = k.id"
                           " WHERE t.previous IS NOT NULL)"
                           " DELETE FROM turns WHERE id NOT IN (SELECT id FROM kept)");
    if (!statement)
        return std::nullopt;
    sqlite3_bind_int64(statement.get(), 1, secondsSinceEpoch(cutoff));
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Log::write(std::string("conversation store: cannot remove old conversations: ") +
                   sqlite3_errmsg(database_));
        return std::nullopt;
    }
    // This counts the rows of the latest finished change on the connection, so no other statement
    // may run in between.
    return sqlite3_changes64(database_);
}

bool ConversationStore::answers() {
    const Statement statement = prepare(database_, "SELECT 1 FROM turns LIMIT 1");
    if (!statement)
        return false;
    const int status = sqlite3_step(statement.get());
    // An empty table gives SQLITE_DONE, which proves the file readable just as a row does.
    return status == SQLITE_ROW || status == SQLITE_DONE;
}
