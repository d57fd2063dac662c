#pragma once
// One database layer over SQLite and PostgreSQL (through SOCI), so every query
// of the services is written once and runs on both.
//
// Every operation runs in exactly one transaction (InTransaction): it commits
// when the work returns and rolls back when it throws, so a request that fails
// halfway changes nothing. Two kinds of work are let off a transaction of their
// own on PostgreSQL, because there it costs two round trips and buys nothing:
// Access::Read (at READ COMMITTED every statement sees its own snapshot anyway,
// and read work writes nothing that would need undoing) and Access::Statements,
// work whose every statement is whole by itself (one statement, or statements
// each correct on its own, such as a lookup followed by an insert that settles
// a race with ON CONFLICT), which PostgreSQL then commits one by one.
//
// On SQLite all writing work goes to one writer thread on one session, which
// runs the work of every request waiting at that moment in one transaction,
// each in a savepoint of its own, and commits them together: a commit (the
// WAL append) is the dearest part of a small write, and one serves the batch.
// A work that throws is rolled back to its savepoint alone and its caller gets
// the exception; the rest of the batch commits. No caller returns before the
// commit of its batch, so nothing a request was told is done can be lost when
// the process dies. The writer keeps its page cache warm (every commit of
// another connection would empty it). Work that only reads says so
// (Access::Read) and runs beside the writer on a session of the pool, on the
// snapshot WAL gives it. Writers of other processes (the operator's command
// line) meet the busy timeout.
//
// Durability on SQLite is synchronous=NORMAL in WAL mode: a commit survives the
// process dying at any point; after a power cut the last commits may be gone
// (the file stays whole). Checkpoints (copying the WAL back into the file, with
// the fsyncs) run on a thread of their own, off the writer's path: the writer
// counts the WAL's pages after each commit and wakes the checkpointer when
// there are enough.
//
// Statements are prepared once per session and kept (Execute below): parsing
// and planning are most of what a small statement costs SQLite, and on
// PostgreSQL a kept statement is one round trip instead of a parse each time.
//
// SQL that both engines accept: TEXT, BIGINT and INTEGER columns (booleans as
// 0/1), INSERT ... ON CONFLICT, UPDATE ... RETURNING, no auto-increment keys
// (ids are made by the server). Values always go in as bound parameters.
//
// A session whose connection broke (the database server restarted) is opened
// again after the operation that met the break has failed, so one failed
// operation is all that a restart of PostgreSQL costs each session.
//
// Not here: the schema (services/backend/Schema.h).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <soci/soci.h>

namespace services {

enum class DatabaseKind { Sqlite, Postgresql };

// What a transaction's work does: Read work must not write; Statements work may write, and
// each of its statements is whole by itself (see above).
enum class Access { Read, Write, Statements };

struct DatabaseAddress {
    DatabaseKind kind = DatabaseKind::Sqlite;
    // For SQLite the file path; for PostgreSQL a libpq connection string or URI.
    std::string target;
};

// Reads "sqlite:PATH", "sqlite://PATH", "postgresql://..." or "postgres://...";
// nullopt (with a reason in error) for anything else.
std::optional<DatabaseAddress> ParseDatabaseUrl(std::string_view url, std::string& error);

// The database a --db option names, or the SQLite file at sqlitePath when it names none.
std::optional<DatabaseAddress> DatabaseAddressOr(std::string_view dbUrl, const std::string& sqlitePath, std::string& error);

// What one statement did.
struct Executed {
    bool gotData = false;  // it returned a row (read into the into elements)
    long long affectedRows = 0;
};

// The statement for query on sql: the session's kept one when sql is running work of a
// Database on this thread (prepared the first time), else one prepared for this use only.
soci::statement PreparedStatement(soci::session& sql, std::string_view query);
// Readies a statement PreparedStatement gave for its next use.
void FinishStatement(soci::session& sql, soci::statement& statement) noexcept;

// Runs query once with its use and into elements, on a kept statement (see PreparedStatement).
template <class... Elements>
Executed Execute(soci::session& sql, std::string_view query, Elements&&... elements) {
    soci::statement statement = PreparedStatement(sql, query);
    struct Finish {
        soci::session& sql;
        soci::statement& statement;
        ~Finish() { FinishStatement(sql, statement); }
    } finish{sql, statement};
    (statement.exchange(std::forward<Elements>(elements)), ...);
    statement.define_and_bind();
    const bool gotData = statement.execute(true);
    return {gotData, statement.get_affected_rows()};
}

class Database {
public:
    // Opens poolSize sessions (and on SQLite two more: the writer's and the checkpointer's).
    // Throws soci::soci_error when the database cannot be reached.
    Database(const DatabaseAddress& address, std::size_t poolSize);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    DatabaseKind Kind() const { return address_.kind; }

    // Operations that found every session (or SQLite's writer) busy and waited for one, and how
    // long they waited in all: a pool too small for the work shows here first.
    struct PoolWaits {
        std::uint64_t waits = 0;
        std::uint64_t waitNanoseconds = 0;
    };
    PoolWaits Waits() const;

    // Runs work(session) in one transaction and returns what it returns.
    template <class Work>
    auto InTransaction(Work&& work, Access access = Access::Write) {
        if (address_.kind == DatabaseKind::Sqlite && access != Access::Read) return InWriterBatch(work);
        Lease lease(*this);
        return RunTransaction(lease.session(), work, access);
    }

    // The sessions of the pool (without SQLite's writer and checkpointer).
    std::size_t PoolSize() const { return poolSize_; }

    // Writing work on SQLite waiting for the writer (not counting the batch it runs now).
    std::size_t QueuedWrites();

private:
    friend soci::statement PreparedStatement(soci::session& sql, std::string_view query);
    class StatementCache;
    class ActiveSession;

    // A connection and the statements kept on it (destroyed before the connection).
    struct Session {
        explicit Session(std::unique_ptr<soci::session> connection);
        ~Session();
        std::unique_ptr<soci::session> sql;
        std::unique_ptr<StatementCache> statements;
    };

    template <class Work>
    auto RunTransaction(Session& session, Work& work, Access access) {
        ActiveSession active(session);
        soci::session& sql = *session.sql;
        const bool own = OwnTransaction(access);
        try {
            if (own) Begin(sql, access);
            if constexpr (std::is_void_v<decltype(work(sql))>) {
                work(sql);
                if (own) Commit(sql);
            } else {
                auto result = work(sql);
                if (own) Commit(sql);
                return result;
            }
        } catch (...) {
            if (own) Rollback(sql);
            Reconnect(session);
            throw;
        }
    }

    template <class Work>
    auto InWriterBatch(Work& work) {
        using Result = decltype(work(std::declval<soci::session&>()));
        if constexpr (std::is_void_v<Result>) {
            SubmitWrite([&](soci::session& sql) { work(sql); });
        } else {
            std::optional<Result> result;
            SubmitWrite([&](soci::session& sql) { result.emplace(work(sql)); });
            return std::move(*result);
        }
    }

    // A session borrowed from the pool for one operation; waits while all are in use.
    class Lease {
    public:
        explicit Lease(Database& db);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Session& session() { return *session_; }

    private:
        Database& db_;
        Session* session_;
    };

    void CountWait(std::chrono::steady_clock::time_point since);
    // Makes session's kept statements the ones Execute uses on this thread while it lives.
    class ActiveSession {
    public:
        explicit ActiveSession(Session& session);
        ~ActiveSession();
        ActiveSession(const ActiveSession&) = delete;
        ActiveSession& operator=(const ActiveSession&) = delete;

    private:
        Session* previous_;
    };

    struct WriteJob {
        std::function<void(soci::session&)> work;
        std::exception_ptr error;
        bool done = false;
    };

    // The session whose statements Execute keeps on this thread (set by ActiveSession).
    static Session*& ActiveSlot();

    bool OwnTransaction(Access access) const;
    void Begin(soci::session& sql, Access access);
    void Commit(soci::session& sql);
    void Rollback(soci::session& sql) noexcept;
    void Reconnect(Session& session) noexcept;

    // Hands work to the SQLite writer and waits until its batch has committed; rethrows what
    // the work threw, or why the batch could not commit.
    void SubmitWrite(std::function<void(soci::session&)> work);
    void RunWriter();
    void RunBatch(const std::vector<WriteJob*>& batch);
    void RunCheckpointer();

    DatabaseAddress address_;
    std::size_t poolSize_ = 0;
    std::vector<std::unique_ptr<Session>> sessions_;
    std::vector<Session*> idle_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::atomic<std::uint64_t> waits_{0};
    std::atomic<std::uint64_t> waitNanoseconds_{0};

    // The SQLite writer: its session, the work waiting for it, and its thread.
    Session* writerSession_ = nullptr;
    std::mutex writesMutex_;
    std::condition_variable writesQueued_;
    std::condition_variable writesDone_;
    std::deque<WriteJob*> writes_;
    bool stopping_ = false;
    std::thread writer_;

    // The SQLite checkpointer: woken by the writer when the WAL has grown.
    Session* checkpointSession_ = nullptr;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool checkpointDue_ = false;
    bool checkpointStopping_ = false;
    std::atomic<int> walPages_{0};  // frames in the WAL after the writer's last commit
    std::thread checkpointer_;
};

}  // namespace services
