#pragma once
// The back-end's schema: numbered SQL files (schema/NNN_what.sql, compiled into
// the server) applied in order at start, each in one transaction together with
// its row in schema_version, so a database is always at one whole version.
#include <string>
#include <string_view>
#include <vector>

#include "services/common/Database.h"

namespace services::backend {

struct SchemaFile {
    std::string_view name;  // "001_accounts_and_wallet.sql": the number is the version
    std::string_view sql;
};

// Every schema file, in version order.
const std::vector<SchemaFile>& SchemaFiles();

// Applies, in version order, every file the database has no schema_version row of; returns
// how many it applied.
// Throws when a file fails (its transaction is rolled back, the version stays).
int ApplySchema(Database& db);

// The highest applied version, 0 for an empty database.
int SchemaVersion(Database& db);

// Splits a schema file into statements at the semicolons outside quotes and comments.
std::vector<std::string> SplitStatements(std::string_view sql);

}  // namespace services::backend
