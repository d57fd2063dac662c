#pragma once
// The fixture of the back-end tests: a real back-end on 127.0.0.1, port 0, over
// a fresh database (an SQLite file in a temporary folder, or a new database
// of the throwaway PostgreSQL cluster), and an HTTP client that calls it as
// the game does.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "services/backend/Api.h"
#include "services/backend/BackendService.h"
#include "services/common/Database.h"

namespace services::testing {

enum class Storage { Sqlite, Postgresql };

std::string StorageName(Storage storage);
// Names the instances of a test on both storages ".../Sqlite" and ".../Postgresql".
inline std::string StorageParamName(const ::testing::TestParamInfo<Storage>& param) { return StorageName(param.param); }
inline const auto kBothStorages = ::testing::Values(Storage::Sqlite, Storage::Postgresql);

struct Answer {
    int status = 0;
    nlohmann::json body;
    // The answer's error code, 0 when it has none.
    int code() const { return body.contains("error") ? body["error"].value("code", 0) : 0; }
    const nlohmann::json& data() const { return body.at("data"); }
};

struct SignedIn {
    std::string playerId;
    std::string ticket;
};

class TestBackend {
public:
    // Skips the test (through GTEST_SKIP in the caller: check skipped()) when PostgreSQL cannot run here.
    explicit TestBackend(Storage storage, backend::BackendSettings settings = {}, HttpLimits limits = {});
    ~TestBackend();

    bool skipped() const { return !skipReason_.empty(); }
    const std::string& skipReason() const { return skipReason_; }

    // POSTs body (raw text) to /api/operation.
    Answer Post(const std::string& operation, const std::string& body, const std::string& ticket = "");
    Answer Call(const std::string& operation, const nlohmann::json& body = nlohmann::json::object(),
                const std::string& ticket = "");

    // Signs a device in, creating its account; fails the test when that does not work.
    SignedIn SignIn(const std::string& deviceId);

    // POSTs body to the services' route /Server/operation with serviceToken in X-Service-Token
    // (none when empty) and extra headers, as the room service does.
    Answer PostService(const std::string& operation, const nlohmann::json& body, const std::string& serviceToken,
                       const httplib::Headers& extra = {});
    // A token of the room service for this back-end, as the relay signs one.
    std::string ServiceToken() const;
    // The room service's report of a finished match won by winnerId (side 0) over loserId, ended by
    // end ("board_full", "left", ...; the loser is the leaver of a match ended off the board).
    static nlohmann::json MatchReport(const std::string& winnerId, const std::string& loserId,
                                      const std::string& end = "board_full");
    // Records such a match as the relay would; returns its id (fails the test when refused).
    std::string RecordMatch(const std::string& winnerId, const std::string& loserId,
                            const std::string& end = "board_full");

    // The server goes away (its port refuses connections) and comes back on the same port over the
    // same database, as a host that restarts does.
    void StopServing();
    void ResumeServing();

    Database& db() { return *db_; }
    backend::BackendServer& server() { return *server_; }
    const backend::BackendSettings& settings() const { return settings_; }
    int port() const { return port_; }
    // The --db address of this database, for the operator's command line.
    const std::string& dbUrl() const { return dbUrl_; }
    const std::string& folder() const { return folder_; }

    long long Count(const std::string& table);

private:
    std::string skipReason_;
    std::string folder_;
    std::string dbUrl_;
    backend::BackendSettings settings_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<backend::BackendServer> server_;
    std::unique_ptr<httplib::Client> client_;
    int port_ = 0;
};

// A device id as the game makes one: 128 random bits in hex, here from a seed.
std::string DeviceId(int seed);

// A test run once per storage, each with a fresh back-end; skipped where PostgreSQL cannot run.
class BackendTest : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override {
        backend = std::make_unique<TestBackend>(GetParam());
        if (backend->skipped()) GTEST_SKIP() << backend->skipReason();
    }
    std::unique_ptr<TestBackend> backend;
};

}  // namespace services::testing
