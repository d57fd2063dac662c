#include "services/common/Database.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

namespace services {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Waits up to this long for another connection's write lock before a statement fails.
constexpr int kSqliteBusySeconds = 10;

std::unique_ptr<soci::session> OpenSession(const DatabaseAddress& address) {
    if (address.kind == DatabaseKind::Postgresql) {
        auto sql = std::make_unique<soci::session>(*soci::factory_postgresql(), address.target);
        // libpq prints notices ("already exists, skipping") on stderr; the log has no use for them.
        *sql << "SET client_min_messages TO WARNING";
        return sql;
    }
    // SOCI reads the connection string as key=value pairs; quoting keeps spaces in the path.
    std::string path = address.target;
    std::string quoted;
    for (char c : path) {
        if (c == '"') quoted += "\"\"";
        else quoted += c;
    }
    auto sql = std::make_unique<soci::session>(
        *soci::factory_sqlite3(), "db=\"" + quoted + "\" timeout=" + std::to_string(kSqliteBusySeconds));
    // WAL lets readers go on while one connection writes; NORMAL sync is durable at every
    // checkpoint and loses no committed transaction on a process crash.
    *sql << "PRAGMA journal_mode=WAL";
    *sql << "PRAGMA synchronous=NORMAL";
    *sql << "PRAGMA foreign_keys=ON";
    return sql;
}

}  // namespace

std::optional<DatabaseAddress> ParseDatabaseUrl(std::string_view url, std::string& error) {
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://"))
        return DatabaseAddress{DatabaseKind::Postgresql, std::string(url)};
    for (std::string_view prefix : {"sqlite://", "sqlite:"}) {
        if (!StartsWith(url, prefix)) continue;
        std::string path(url.substr(prefix.size()));
        if (path.empty()) {
            error = "the sqlite address names no file";
            return std::nullopt;
        }
        return DatabaseAddress{DatabaseKind::Sqlite, path};
    }
    error = "a database address starts with sqlite: or postgresql://";
    return std::nullopt;
}

std::optional<DatabaseAddress> DatabaseAddressOr(std::string_view dbUrl, const std::string& sqlitePath, std::string& error) {
    if (dbUrl.empty()) return DatabaseAddress{DatabaseKind::Sqlite, sqlitePath};
    return ParseDatabaseUrl(dbUrl, error);
}

Database::Database(const DatabaseAddress& address, std::size_t poolSize) : address_(address) {
    if (poolSize == 0) poolSize = 1;
    for (std::size_t i = 0; i < poolSize; ++i) {
        sessions_.push_back(OpenSession(address_));
        idle_.push_back(sessions_.back().get());
    }
    if (address_.kind == DatabaseKind::Sqlite) {
        sessions_.push_back(OpenSession(address_));
        sqliteWriterSession_ = sessions_.back().get();
    }
}

Database::~Database() = default;

Database::Lease::Lease(Database& db) : db_(db) {
    std::unique_lock lock(db_.mutex_);
    if (db_.idle_.empty()) {
        const auto since = std::chrono::steady_clock::now();
        db_.released_.wait(lock, [&] { return !db_.idle_.empty(); });
        db_.CountWait(since);
    }
    session_ = db_.idle_.back();
    db_.idle_.pop_back();
}

Database::Lease::~Lease() {
    {
        std::lock_guard lock(db_.mutex_);
        db_.idle_.push_back(session_);
    }
    db_.released_.notify_one();
}

Database::PoolWaits Database::Waits() const { return {waits_.load(), waitNanoseconds_.load()}; }

void Database::WaitForWriter(std::unique_lock<std::mutex>& writer) {
    const auto since = std::chrono::steady_clock::now();
    writer.lock();
    CountWait(since);
}

void Database::CountWait(std::chrono::steady_clock::time_point since) {
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - since);
    waits_.fetch_add(1, std::memory_order_relaxed);
    waitNanoseconds_.fetch_add(static_cast<std::uint64_t>(waited.count()), std::memory_order_relaxed);
}

void Database::Begin(soci::session& sql, Access access) {
    if (address_.kind == DatabaseKind::Postgresql) sql << (access == Access::Read ? "BEGIN READ ONLY" : "BEGIN");
    else sql << (access == Access::Read ? "BEGIN" : "BEGIN IMMEDIATE");
}

void Database::Commit(soci::session& sql) { sql << "COMMIT"; }

void Database::Rollback(soci::session& sql) noexcept {
    try {
        sql << "ROLLBACK";
    } catch (...) {
        // The transaction is gone already (the connection failed); nothing is left to undo.
    }
}

void Database::Reconnect(soci::session& sql) noexcept {
    try {
        if (!sql.is_connected()) sql.reconnect();
    } catch (...) {
        // Still unreachable: the next operation on this session fails and tries again.
    }
}

}  // namespace services
