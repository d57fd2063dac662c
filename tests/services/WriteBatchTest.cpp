// SQLite's writes grouped into shared commits: every work of a batch gets its
// own result or its own failure, and a failure undoes only its own work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <soci/sqlite3/soci-sqlite3.h>

#include "services/common/Database.h"

namespace services::testing::write_batch_test {
namespace {

std::string NewFolder() {
    char pattern[] = "/tmp/bacteria-batch-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

long long CountRows(Database& db, const std::string& where) {
    return db.InTransaction(
        [&](soci::session& sql) {
            long long count = 0;
            sql << "SELECT COUNT(*) FROM items WHERE " + where, soci::into(count);
            return count;
        },
        Access::Read);
}

// Waits (spinning, with a generous limit as a safety net only) until done() holds.
template <class Condition>
bool WaitFor(Condition done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

class WriteBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = NewFolder();
        db_ = std::make_unique<Database>(DatabaseAddress{DatabaseKind::Sqlite, folder_ + "/batch.db"}, 2);
        db_->InTransaction([](soci::session& sql) { sql << "CREATE TABLE items (name TEXT PRIMARY KEY, value INTEGER)"; });
    }
    void TearDown() override {
        db_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::string folder_;
    std::unique_ptr<Database> db_;
};

TEST_F(WriteBatchTest, EveryWorkOfABatchGetsItsOwnOutcome) {
    enum class Fate { Commits, Throws, BreaksAKey };
    const std::vector<Fate> fates = {Fate::Commits, Fate::Throws,     Fate::Commits, Fate::BreaksAKey,
                                     Fate::Commits, Fate::Commits,    Fate::Throws,  Fate::Commits};
    // The first write holds the writer until all the others wait behind it, so that they
    // run together in the next batch.
    std::atomic<bool> gateRunning{false};
    std::thread gate([&] {
        db_->InTransaction([&](soci::session& sql) {
            sql << "INSERT INTO items (name, value) VALUES ('gate', 0)";
            gateRunning = true;
            EXPECT_TRUE(WaitFor([&] { return db_->QueuedWrites() == fates.size(); }));
        });
    });
    ASSERT_TRUE(WaitFor([&] { return gateRunning.load(); }));
    std::vector<int> results(fates.size(), -1);
    std::vector<std::string> errors(fates.size());
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < fates.size(); ++i)
        writers.emplace_back([&, i] {
            try {
                results[i] = db_->InTransaction([&](soci::session& sql) {
                    const std::string name = "item" + std::to_string(i);
                    const int value = static_cast<int>(i) * 10;
                    sql << "INSERT INTO items (name, value) VALUES (:n, :v)", soci::use(name), soci::use(value);
                    if (fates[i] == Fate::Throws) throw std::runtime_error("refused " + name);
                    // The gate's key again: this statement fails after the first one succeeded.
                    if (fates[i] == Fate::BreaksAKey) sql << "INSERT INTO items (name, value) VALUES ('gate', 1)";
                    return value;
                });
            } catch (const std::exception& error) {
                errors[i] = error.what();
            }
        });
    for (auto& writer : writers) writer.join();
    gate.join();

    for (std::size_t i = 0; i < fates.size(); ++i) {
        const std::string name = "name = 'item" + std::to_string(i) + "'";
        SCOPED_TRACE(name);
        if (fates[i] == Fate::Commits) {
            EXPECT_EQ(results[i], static_cast<int>(i) * 10);
            EXPECT_EQ(errors[i], "");
            EXPECT_EQ(CountRows(*db_, name), 1);
        } else {
            EXPECT_EQ(results[i], -1);
            if (fates[i] == Fate::Throws) EXPECT_EQ(errors[i], "refused item" + std::to_string(i));
            else EXPECT_NE(errors[i].find("UNIQUE"), std::string::npos) << errors[i];
            // Its first insert went with the rest of its work.
            EXPECT_EQ(CountRows(*db_, name), 0);
        }
    }
    EXPECT_EQ(CountRows(*db_, "name = 'gate' AND value = 0"), 1);
}

TEST_F(WriteBatchTest, WorkIsCommittedWhenItsCallerReturns) {
    // Another connection, which shares nothing with the writer, sees each write at once.
    soci::session outsider(*soci::factory_sqlite3(), "db=" + folder_ + "/batch.db");
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::to_string(i);
        db_->InTransaction([&](soci::session& sql) { sql << "INSERT INTO items (name, value) VALUES (:n, 1)", soci::use(name); });
        long long count = 0;
        outsider << "SELECT COUNT(*) FROM items", soci::into(count);
        EXPECT_EQ(count, i + 1);
    }
}

TEST_F(WriteBatchTest, CheckpointerCopiesTheWalIntoTheFile) {
    // The writer's commits leave the WAL to the checkpointer: the rows reach the database file
    // itself (which holds only the schema until a checkpoint) once the WAL has grown enough.
    const std::string file = folder_ + "/batch.db";
    const auto before = std::filesystem::file_size(file);
    const std::string filler(2000, 'x');
    for (int i = 0; i < 40; ++i)
        db_->InTransaction([&](soci::session& sql) {
            for (int j = 0; j < 100; ++j) {
                const std::string name = std::to_string(i) + "/" + std::to_string(j) + filler;
                sql << "INSERT INTO items (name, value) VALUES (:n, 0)", soci::use(name);
            }
        });
    // 4,000 rows of 2 kB: some 8 MB of pages, of which the checkpoints copy most.
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::file_size(file) > before + 4'000'000; }))
        << std::filesystem::file_size(file) << " bytes in the file";
}

}  // namespace
}  // namespace services::testing::write_batch_test
