#pragma once
// Opens the storage the server and its operator command line share: the
// database given by --db, else an SQLite file in the data folder; the schema
// is brought up to date before anything else uses it.
#include <memory>
#include <string>

#include "services/common/Database.h"

namespace services::server {

struct StorageOptions {
    std::string dataDir;  // empty: $XDG_DATA_HOME/bacteria-server or ~/.local/share/bacteria-server
    std::string dbUrl;    // empty: sqlite:DATA_DIR/backend.db
};

// The data folder, made (mode 0700) when missing. Throws std::runtime_error when it cannot be made.
std::string PrepareDataDir(const std::string& dataDir);

// The folder of the files served under /content/ (the catalog's pictures), made when missing.
std::string ContentDir(const std::string& dataDir);

// The sessions of the pool when the operator names none. PostgreSQL: enough that the handler
// threads rarely wait for one while others wait on their round trips, far below its default
// max_connections of 100 for a few nodes. SQLite: the pool only reads (its writes go to one
// session of their own), and a read is short.
std::size_t DefaultSessions(DatabaseKind kind);

// Throws std::runtime_error or soci::soci_error with the reason when the database cannot be opened or migrated.
// A poolSize of 0 takes DefaultSessions.
std::unique_ptr<Database> OpenStorage(const std::string& dataDir, const std::string& dbUrl, std::size_t poolSize);

}  // namespace services::server
