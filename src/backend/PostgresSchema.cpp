/*
 * Brings a database up to the schema this backend expects, one numbered step at a time. migrate
 * takes a session-wide advisory lock and hands over to migrateLocked, which makes sure the version
 * table exists, reads the highest recorded version and applies the later ones in ascending order.
 * The version table is the only progress record, so a start that fails halfway resumes after the
 * last committed step.
 */
#include "backend/PostgresSchema.h"

#include "backend/Log.h"
#include "backend/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

namespace {
// The advisory lock's key: the same for every instance on one database.
constexpr const char* lockKey = "7406110428331572833";

// Version n + 1 is migrations[n], its statements in order. Never edit one
// that was released: add one.
const std::vector<std::vector<const char*>> migrations = {
    // Conversations: one row per turn, chained by the response id it
    // continues; pictures as bytes with the time they were made.
    {"CREATE TABLE turns ("
     " id text PRIMARY KEY,"
     " previous text,"
     " messages text NOT NULL,"
     " created timestamptz NOT NULL DEFAULT now())",
     "CREATE INDEX turns_created ON turns (created)",
     "CREATE TABLE pictures ("
     " id text PRIMARY KEY,"
     " png bytea NOT NULL,"
     " created timestamptz NOT NULL DEFAULT now())",
     "CREATE INDEX pictures_created ON pictures (created)"},
};

// The version of the schema, or -1 when it cannot be read.
int currentVersion(PostgresConnection& connection) {
    // An aggregate without GROUP BY yields one row even from an empty table, so row 0 exists;
    // coalesce turns its null into 0, the version of a fresh database.
    const PostgresConnection::Result result =
        connection.execute("SELECT coalesce(max(version), 0) FROM corvana_schema_version");
    return result ? std::atoi(PQgetvalue(result.get(), 0, 0)) : -1;
}

// Runs one migration and its version row in a single transaction, so neither is stored without the
// other. Versions count from 1: version 1 runs migrations[0].
bool apply(PostgresConnection& connection, int version) {
    const std::string number = std::to_string(version);
    bool applied = static_cast<bool>(connection.execute("BEGIN"));
    // After the first failure the && skips the remaining statements, the version row and COMMIT.
    for (const char* statement : migrations[version - 1])
        applied = applied && connection.execute(statement);
    applied = applied &&
              connection.execute("INSERT INTO corvana_schema_version (version) VALUES ($1)",
                                 {{number}}) &&
              connection.execute("COMMIT");
    // Ends the failed transaction, so that the connection accepts statements again, the unlock in
    // migrate among them.
    if (!applied)
        connection.execute("ROLLBACK");
    return applied;
}

bool migrateLocked(PostgresConnection& connection, std::string* error) {
    if (!connection.execute("CREATE TABLE IF NOT EXISTS corvana_schema_version ("
                            " version integer PRIMARY KEY,"
                            " applied timestamptz NOT NULL DEFAULT now())")) {
        *error = "cannot create the schema version table";
        return false;
    }
    const int current = currentVersion(connection);
    if (current < 0 || current > PostgresSchema::latestVersion()) {
        *error = current < 0 ? "cannot read the schema version"
                             : "the database has schema version " + std::to_string(current) +
                                   ", newer than this backend's " +
                                   std::to_string(PostgresSchema::latestVersion());
        return false;
    }
    // With 0 recorded and 1 the latest, this runs version 1; with 1 recorded, nothing.
    for (int version = current + 1; version <= PostgresSchema::latestVersion(); ++version) {
        if (!apply(connection, version)) {
            *error = "the migration to schema version " + std::to_string(version) + " failed";
            return false;
        }
        Log::write("database: migrated to schema version " + std::to_string(version));
    }
    return true;
}
} // namespace

int PostgresSchema::latestVersion() {
    return static_cast<int>(migrations.size());
}

bool PostgresSchema::migrate(PostgresConnection& connection, std::string* error) {
    if (!connection.execute("SELECT pg_advisory_lock($1)", {{lockKey}})) {
        *error = "cannot take the migration lock";
        return false;
    }
    // The advisory lock belongs to the session, so the COMMIT or ROLLBACK of a migration does not
    // release it. It is released here whether or not the migrations succeeded.
    const bool migrated = migrateLocked(connection, error);
    connection.execute("SELECT pg_advisory_unlock($1)", {{lockKey}});
    return migrated;
}
