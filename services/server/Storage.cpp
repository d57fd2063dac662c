/*
 * Settles where the server keeps its data and opens the database with its schema applied.
 * PrepareDataDir comes first, because its result is the folder the other functions build their
 * paths on. Failures there and in OpenStorage are thrown as exceptions with a text for the
 * operator.
 */
#include "services/server/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "services/backend/Schema.h"

namespace services::server {

std::string PrepareDataDir(const std::string& dataDir) {
    std::string dir = dataDir;
    if (dir.empty()) {
        // A variable that is set but empty counts as unset, so the choice falls through to HOME
        // and then to the error.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = std::string(xdg) + "/bacteria-server";
        else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.local/share/bacteria-server";
        else throw std::runtime_error("no data folder: give --data-dir");
    }
    std::error_code error;
    // A folder that already exists is no error here, so later starts pass too.
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir))
        throw std::runtime_error("cannot make the data folder " + dir + ": " + error.message());
    // The folder holds the token key and the database: nobody else needs to read it.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    return dir;
}

std::string ContentDir(const std::string& dataDir) {
    const std::string dir = dataDir + "/content";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir;
}

std::size_t DefaultSessions(DatabaseKind kind) { return kind == DatabaseKind::Postgresql ? 24 : 4; }

std::unique_ptr<Database> OpenStorage(const std::string& dataDir, const std::string& dbUrl, std::size_t poolSize) {
    std::string problem;
    const auto address = DatabaseAddressOr(dbUrl, dataDir + "/backend.db", problem);
    if (!address) throw std::runtime_error("--db: " + problem);
    // A poolSize of 0 means no choice was made, and the kind of database decides: 24 sessions or
    // 4.
    auto db = std::make_unique<Database>(*address, poolSize > 0 ? poolSize : DefaultSessions(address->kind));
    // Runs before the database is handed out, so callers never see it without its tables; if it
    // throws, db is released on the way out.
    backend::ApplySchema(*db);
    return db;
}

}  // namespace services::server
