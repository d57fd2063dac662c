#include "services/common/Database.h"

#include <functional>
#include <stdexcept>
#include <unordered_map>

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>  // declares SQLite's own API inside namespace sqlite_api

namespace services {

namespace {

using sqlite_api::sqlite3;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Waits up to this long for another connection's write lock before a statement fails.
constexpr int kSqliteBusySeconds = 10;
// Work of this many requests at most shares one SQLite commit: enough that a batch takes all
// that waits under load, few enough that one batch does not hold the others' answers long.
constexpr std::size_t kMaxBatch = 256;
// The WAL is copied back into the file once it holds this many pages (SQLite's own default)...
constexpr int kCheckpointPages = 1000;
// ...and if readers or a steady stream of commits keep the copying from ever catching up, new
// commits wait once for a checkpoint that starts the WAL over, so that it cannot grow for ever.
constexpr int kRestartPages = 16 * kCheckpointPages;

sqlite3* SqliteHandle(soci::session& sql) {
    return static_cast<soci::sqlite3_session_backend*>(sql.get_backend())->conn_;
}

// Called by SQLite after each commit of the writer's connection with the WAL's size in pages.
// Having a hook also turns off SQLite's own checkpoint inside that commit.
int NoteWalPages(void* pages, sqlite3*, const char*, int count) {
    static_cast<std::atomic<int>*>(pages)->store(count, std::memory_order_relaxed);
    return SQLITE_OK;
}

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
    // WAL lets readers go on while one connection writes. synchronous=NORMAL: a commit is in the
    // WAL before it returns, so the process dying loses none; the WAL is synced at checkpoints, so
    // a power cut can lose the last commits but never corrupts the file.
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

class Database::StatementCache {
public:
    soci::statement For(soci::session& sql, std::string_view query) {
        const auto kept = statements_.find(query);
        if (kept != statements_.end()) return kept->second;
        soci::statement statement(sql);
        statement.alloc();
        statement.prepare(std::string(query), soci::details::st_repeatable_query);
        return statements_.emplace(std::string(query), statement).first->second;
    }
    void Clear() noexcept { statements_.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, soci::statement, Hash, std::equal_to<>> statements_;
};

Database::Session::Session(std::unique_ptr<soci::session> connection)
    : sql(std::move(connection)), statements(std::make_unique<StatementCache>()) {}

// The statements go first: each is finalised (SQLite) or deallocated (PostgreSQL) on its connection.
Database::Session::~Session() { statements.reset(); }

Database::Session*& Database::ActiveSlot() {
    thread_local Session* active = nullptr;
    return active;
}

Database::ActiveSession::ActiveSession(Session& session) : previous_(ActiveSlot()) { ActiveSlot() = &session; }

Database::ActiveSession::~ActiveSession() { ActiveSlot() = previous_; }

soci::statement PreparedStatement(soci::session& sql, std::string_view query) {
    Database::Session* active = Database::ActiveSlot();
    if (active && active->sql.get() == &sql) return active->statements->For(sql, query);
    soci::statement statement(sql);
    statement.alloc();
    statement.prepare(std::string(query), soci::details::st_one_time_query);
    return statement;
}

void FinishStatement(soci::session& sql, soci::statement& statement) noexcept {
    try {
        statement.bind_clean_up();
    } catch (...) {
        // Only the bound elements are let go here; a failure leaves nothing to undo.
    }
    // An SQLite statement that stopped on a row holds its read snapshot (and keeps checkpoints
    // from finishing) until it is reset; it is reset now rather than at its next use.
    if (sql.get_backend_name() != "sqlite3") return;
    if (auto* sqlite = static_cast<soci::sqlite3_statement_backend*>(statement.get_backend()); sqlite && sqlite->stmt_)
        sqlite_api::sqlite3_reset(sqlite->stmt_);
}

Database::Database(const DatabaseAddress& address, std::size_t poolSize) : address_(address) {
    if (poolSize == 0) poolSize = 1;
    poolSize_ = poolSize;
    for (std::size_t i = 0; i < poolSize; ++i) {
        sessions_.push_back(std::make_unique<Session>(OpenSession(address_)));
        idle_.push_back(sessions_.back().get());
    }
    if (address_.kind != DatabaseKind::Sqlite) return;
    sessions_.push_back(std::make_unique<Session>(OpenSession(address_)));
    writerSession_ = sessions_.back().get();
    // Each work of a batch runs in a savepoint, whose undo pages SQLite would otherwise write
    // to a temporary file (opened, written and closed for every request); in memory they cost
    // nothing, and they are never needed after a crash (the WAL holds no uncommitted batch).
    *writerSession_->sql << "PRAGMA temp_store=MEMORY";
    // The writer reads the pages of every table and index a write touches: a larger cache keeps
    // them off the file (64 MiB at most; SQLite's default is 2 MiB).
    *writerSession_->sql << "PRAGMA cache_size=-65536";
    sqlite_api::sqlite3_wal_hook(SqliteHandle(*writerSession_->sql), NoteWalPages, &walPages_);
    sessions_.push_back(std::make_unique<Session>(OpenSession(address_)));
    checkpointSession_ = sessions_.back().get();
    writer_ = std::thread([this] { RunWriter(); });
    checkpointer_ = std::thread([this] { RunCheckpointer(); });
}

Database::~Database() {
    if (writer_.joinable()) {
        {
            std::lock_guard lock(writesMutex_);
            stopping_ = true;
        }
        writesQueued_.notify_all();
        writer_.join();
    }
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointMutex_);
            checkpointStopping_ = true;
        }
        checkpointWanted_.notify_all();
        checkpointer_.join();
    }
}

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

void Database::CountWait(std::chrono::steady_clock::time_point since) {
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - since);
    waits_.fetch_add(1, std::memory_order_relaxed);
    waitNanoseconds_.fetch_add(static_cast<std::uint64_t>(waited.count()), std::memory_order_relaxed);
}

bool Database::OwnTransaction(Access access) const {
    return address_.kind == DatabaseKind::Sqlite || access == Access::Write;
}

void Database::Begin(soci::session& sql, Access access) {
    if (address_.kind == DatabaseKind::Postgresql) Execute(sql, "BEGIN");
    else Execute(sql, access == Access::Read ? "BEGIN" : "BEGIN IMMEDIATE");
}

void Database::Commit(soci::session& sql) { Execute(sql, "COMMIT"); }

void Database::Rollback(soci::session& sql) noexcept {
    try {
        Execute(sql, "ROLLBACK");
    } catch (...) {
        // The transaction is gone already (the connection failed); nothing is left to undo.
    }
}

void Database::Reconnect(Session& session) noexcept {
    try {
        if (session.sql->is_connected()) return;
        // The kept statements died with the connection.
        session.statements->Clear();
        session.sql->reconnect();
    } catch (...) {
        // Still unreachable: the next operation on this session fails and tries again.
    }
}

std::size_t Database::QueuedWrites() {
    std::lock_guard lock(writesMutex_);
    return writes_.size();
}

void Database::SubmitWrite(std::function<void(soci::session&)> work) {
    if (std::this_thread::get_id() == writer_.get_id())
        throw std::logic_error("a write transaction was started inside another one");
    WriteJob job{std::move(work), nullptr, false};
    {
        std::unique_lock lock(writesMutex_);
        writes_.push_back(&job);
        writesQueued_.notify_one();
        writesDone_.wait(lock, [&] { return job.done; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

void Database::RunWriter() {
    for (;;) {
        std::vector<WriteJob*> batch;
        {
            std::unique_lock lock(writesMutex_);
            writesQueued_.wait(lock, [&] { return stopping_ || !writes_.empty(); });
            // Work queued before the stop still runs: its callers wait for it.
            if (writes_.empty()) return;
            while (!writes_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(writes_.front());
                writes_.pop_front();
            }
        }
        RunBatch(batch);
        {
            std::lock_guard lock(writesMutex_);
            for (WriteJob* job : batch) job->done = true;
        }
        writesDone_.notify_all();
        if (walPages_.load(std::memory_order_relaxed) >= kCheckpointPages) {
            {
                std::lock_guard lock(checkpointMutex_);
                checkpointDue_ = true;
            }
            checkpointWanted_.notify_one();
        }
    }
}

void Database::RunBatch(const std::vector<WriteJob*>& batch) {
    ActiveSession active(*writerSession_);
    soci::session& sql = *writerSession_->sql;
    // The work that has run in the open transaction; it fails with the transaction if that is lost.
    std::vector<WriteJob*> kept;
    const auto lose = [&](std::exception_ptr why) {
        for (WriteJob* job : kept) job->error = why;
        kept.clear();
    };
    bool open = false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        WriteJob& job = *batch[i];
        if (!open) {
            try {
                Execute(sql, "BEGIN IMMEDIATE");
                open = true;
            } catch (...) {
                // The write lock stayed with another process past the busy timeout: the rest of
                // the batch would only wait as long again, so it fails now.
                for (std::size_t j = i; j < batch.size(); ++j) batch[j]->error = std::current_exception();
                return;
            }
        }
        try {
            Execute(sql, "SAVEPOINT request");
            job.work(sql);
            Execute(sql, "RELEASE request");
            kept.push_back(&job);
        } catch (...) {
            job.error = std::current_exception();
            // Some failures (a full disk, an I/O error) make SQLite roll the whole transaction
            // back by itself: what ran before in this batch is gone too, and says so.
            if (sqlite_api::sqlite3_get_autocommit(SqliteHandle(sql))) {
                open = false;
                lose(job.error);
                continue;
            }
            try {
                Execute(sql, "ROLLBACK TO request");
                Execute(sql, "RELEASE request");
            } catch (...) {
                Rollback(sql);
                open = false;
                lose(std::current_exception());
            }
        }
    }
    if (!open) return;
    try {
        Execute(sql, "COMMIT");
    } catch (...) {
        Rollback(sql);
        lose(std::current_exception());
    }
}

void Database::RunCheckpointer() {
    sqlite3* handle = SqliteHandle(*checkpointSession_->sql);
    for (;;) {
        {
            std::unique_lock lock(checkpointMutex_);
            checkpointWanted_.wait(lock, [&] { return checkpointStopping_ || checkpointDue_; });
            if (checkpointStopping_) return;
            checkpointDue_ = false;
        }
        int walFrames = 0, copied = 0;
        // PASSIVE copies what it can without waiting for (or stopping) the writer or the readers.
        sqlite_api::sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copied);
        if (walFrames >= kRestartPages)
            sqlite_api::sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_RESTART, &walFrames, &copied);
    }
}

}  // namespace services
