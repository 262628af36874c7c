#pragma once

// The backend's tables in PostgreSQL and how they are brought up to date.
// The database must exist; the tables are the backend's own. Migrations only
// go forward: each one runs once, in a transaction with the row of
// corvana_schema_version that records it. They run at start under an
// advisory lock, so that instances starting together wait for one another
// and the first one migrates while the others find nothing left to do.

#include <string>

class PostgresConnection;

namespace PostgresSchema {
// The version the migrations bring the schema to.
int latestVersion();

// Runs the migrations the database lacks; false with *error on failure.
bool migrate(PostgresConnection& connection, std::string* error);
} // namespace PostgresSchema
