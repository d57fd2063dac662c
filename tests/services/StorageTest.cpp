// The database layer and the schema on both storages: a transaction is all or
// nothing, and the schema files are applied once each, in order.
#include <gtest/gtest.h>

#include <soci/postgresql/soci-postgresql.h>

#include <stdexcept>

#include "TestBackend.h"
#include "services/backend/Schema.h"

namespace services::testing {
namespace {

class StorageTest : public BackendTest {};

TEST_P(StorageTest, SchemaIsAppliedOnceAndRecorded) {
    const int files = static_cast<int>(backend::SchemaFiles().size());
    // The version is the number of the last file.
    EXPECT_EQ(backend::SchemaVersion(backend->db()), std::stoi(std::string(backend::SchemaFiles().back().name.substr(0, 3))));
    EXPECT_EQ(backend->Count("schema_version"), files);
    // A restart over the same database applies nothing and keeps the seeded data as it is.
    backend->db().InTransaction([](soci::session& sql) { sql << "UPDATE title_data SET value = '55' WHERE name = 'entry_price'"; });
    EXPECT_EQ(backend::ApplySchema(backend->db()), 0);
    EXPECT_EQ(backend->Count("schema_version"), files);
    const std::string price = backend->db().InTransaction([](soci::session& sql) {
        std::string value;
        sql << "SELECT value FROM title_data WHERE name = 'entry_price'", soci::into(value);
        return value;
    });
    EXPECT_EQ(price, "55");
}

TEST_P(StorageTest, SchemaFileBelowTheVersionIsStillApplied) {
    // A database that met a later file before an earlier one (branches merged out of number
    // order) gets the earlier one at its next start.
    backend->db().InTransaction([](soci::session& sql) {
        sql << "DROP TABLE title_news";
        sql << "DROP TABLE title_data";
        sql << "DELETE FROM schema_version WHERE version = 2";
    });
    EXPECT_EQ(backend::ApplySchema(backend->db()), 1);
    EXPECT_EQ(backend->Count("title_data") > 0, true);
    EXPECT_EQ(backend->Count("schema_version"), static_cast<long long>(backend::SchemaFiles().size()));
}

TEST_P(StorageTest, FailedOperationLeavesNoTrace) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    EXPECT_THROW(backend->db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE accounts SET balance = 0 WHERE player_id = :p", soci::use(player.playerId);
        sql << "INSERT INTO title_data (name, value) VALUES ('half', 'done')";
        throw std::runtime_error("failure halfway");
    }),
                 std::runtime_error);
    // A statement the database refuses rolls back the statements before it as well.
    EXPECT_THROW(backend->db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE accounts SET display_name = 'Changed' WHERE player_id = :p", soci::use(player.playerId);
        sql << "UPDATE accounts SET balance = -1 WHERE player_id = :p", soci::use(player.playerId);
    }),
                 soci::soci_error);
    const Answer profile = backend->Call("GetUserInventory", {}, player.ticket);
    EXPECT_EQ(profile.data()["virtualCurrency"]["CO"], 500);
    EXPECT_NE(backend->Call("GetPlayerProfile", {}, player.ticket).data()["playerProfile"]["displayName"], "Changed");
    EXPECT_EQ(backend->Count("title_data WHERE name = 'half'"), 0);
    // The session that saw the failures serves the next operation normally.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(backend->Call("GetAccountInfo", {}, player.ticket).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageTest, kBothStorages, StorageParamName);

TEST(SchemaFilesTest, StatementsSplitAtSemicolonsOutsideTextsAndComments) {
    const auto statements = backend::SplitStatements(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE t (a TEXT);\n"
        "INSERT INTO t VALUES ('x;y'), ('it''s; fine');\n"
        "  \n");
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_NE(statements[0].find("CREATE TABLE t"), std::string::npos);
    EXPECT_NE(statements[1].find("'it''s; fine'"), std::string::npos);
}

TEST(SchemaFilesTest, VersionsAreDistinctAndInOrder) {
    int previous = 0;
    for (const auto& file : backend::SchemaFiles()) {
        const int version = std::stoi(std::string(file.name));
        EXPECT_GT(version, previous) << file.name;
        previous = version;
    }
}

TEST(DatabaseUrlTest, AcceptsOnlySqliteAndPostgresql) {
    const struct {
        const char* url;
        bool accepted;
        DatabaseKind kind;
        const char* target;
    } cases[] = {
        {"sqlite:/var/lib/b.db", true, DatabaseKind::Sqlite, "/var/lib/b.db"},
        {"sqlite:///var/lib/b.db", true, DatabaseKind::Sqlite, "/var/lib/b.db"},
        {"sqlite:relative.db", true, DatabaseKind::Sqlite, "relative.db"},
        {"postgresql://user@db.example/bacteria", true, DatabaseKind::Postgresql, "postgresql://user@db.example/bacteria"},
        {"postgres://db/bacteria", true, DatabaseKind::Postgresql, "postgres://db/bacteria"},
        {"sqlite:", false, DatabaseKind::Sqlite, ""},
        {"mysql://db/bacteria", false, DatabaseKind::Sqlite, ""},
        {"/var/lib/b.db", false, DatabaseKind::Sqlite, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto address = ParseDatabaseUrl(c.url, error);
        ASSERT_EQ(address.has_value(), c.accepted) << c.url;
        if (!address) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(address->kind, c.kind) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
    }
}

}  // namespace
}  // namespace services::testing

namespace services::testing {
namespace {

TEST(PostgresqlSessionTest, ServerRecoversWhenTheDatabaseDropsItsConnections) {
    TestBackend backend(Storage::Postgresql);
    if (backend.skipped()) GTEST_SKIP() << backend.skipReason();
    const SignedIn player = backend.SignIn(DeviceId(1));
    // What a restart of the database server does to the back-end's sessions: every one is cut.
    {
        soci::session outsider(*soci::factory_postgresql(), backend.dbUrl());
        outsider << "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()";
    }
    int failures = 0;
    for (int i = 0; i < 20; ++i) {
        const Answer answer = backend.Call("GetAccountInfo", {}, player.ticket);
        if (answer.status == 200) continue;
        ++failures;
        EXPECT_EQ(answer.code(), 1500) << answer.body;
        EXPECT_LT(i, 16) << "a cut session was not opened again";
    }
    EXPECT_LE(failures, 8);
    EXPECT_EQ(backend.Call("GetUserInventory", {}, player.ticket).data()["virtualCurrency"]["CO"], 500);
}

}  // namespace
}  // namespace services::testing
