#pragma once
// One database layer over SQLite and PostgreSQL (through SOCI), so every query
// of the services is written once and runs on both.
//
// Every operation runs in exactly one transaction (InTransaction): it commits
// when the work returns and rolls back when it throws, so a request that fails
// halfway changes nothing. On SQLite a transaction that may write starts with
// BEGIN IMMEDIATE: a deferred one that reads first and writes later can meet
// another writer and fail at once with "database is locked", whereas an
// immediate one waits for the write lock (up to the busy timeout). Work that
// only reads says so (Access::Read) and then runs beside the writer, on the
// snapshot WAL gives it. Writers of one process take turns on a mutex before
// they begin: SQLite admits one writer anyway, and its busy handler would make
// the others sleep in steps of up to 100 ms instead of starting the moment the
// write lock is free. The busy timeout still covers writers of other processes
// (the operator's command line). Those writers all use one session of their
// own: a connection's page cache is emptied by every commit of another
// connection, so writers spread over the pool would each read their pages
// again from the file, while the one writer's cache stays warm.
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
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <soci/soci.h>

namespace services {

enum class DatabaseKind { Sqlite, Postgresql };

// What a transaction's work does: Read work must not write.
enum class Access { Read, Write };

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

class Database {
public:
    // Opens poolSize sessions (and on SQLite one more, for the writers). Throws soci::soci_error when the database cannot be reached.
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
        if (address_.kind == DatabaseKind::Sqlite && access == Access::Write) {
            std::unique_lock<std::mutex> writer(sqliteWriter_, std::try_to_lock);
            if (!writer.owns_lock()) WaitForWriter(writer);
            return RunTransaction(*sqliteWriterSession_, work, access);
        }
        Lease lease(*this);
        return RunTransaction(lease.session(), work, access);
    }

private:
    template <class Work>
    auto RunTransaction(soci::session& sql, Work& work, Access access) {
        try {
            Begin(sql, access);
            if constexpr (std::is_void_v<decltype(work(sql))>) {
                work(sql);
                Commit(sql);
            } else {
                auto result = work(sql);
                Commit(sql);
                return result;
            }
        } catch (...) {
            Rollback(sql);
            Reconnect(sql);
            throw;
        }
    }

    // A session borrowed from the pool for one operation; waits while all are in use.
    class Lease {
    public:
        explicit Lease(Database& db);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        soci::session& session() { return *session_; }

    private:
        Database& db_;
        soci::session* session_;
    };

    void WaitForWriter(std::unique_lock<std::mutex>& writer);
    void CountWait(std::chrono::steady_clock::time_point since);
    void Begin(soci::session& sql, Access access);
    void Commit(soci::session& sql);
    void Rollback(soci::session& sql) noexcept;
    void Reconnect(soci::session& sql) noexcept;

    DatabaseAddress address_;
    std::vector<std::unique_ptr<soci::session>> sessions_;
    std::vector<soci::session*> idle_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::mutex sqliteWriter_;
    soci::session* sqliteWriterSession_ = nullptr;
    std::atomic<std::uint64_t> waits_{0};
    std::atomic<std::uint64_t> waitNanoseconds_{0};
};

}  // namespace services
