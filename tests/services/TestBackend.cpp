/*
 * Runs a real back-end on a loopback port with a temporary folder and a database for the test, and
 * talks to it over HTTP as the game or another service would. The constructor prepares folder,
 * database, schema, server and client in that order; without a PostgreSQL database it stops early
 * with a skip reason, so callers check for that before any request. Player calls go through Post
 * to /api/, service calls through PostService to /Server/ with a signed token, and both end in
 * AnswerOf. Count goes past the server to the database.
 */
#include "TestBackend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "PostgresCluster.h"
#include "services/backend/MatchResults.h"
#include "services/backend/Schema.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::testing {

std::string StorageName(Storage storage) { return storage == Storage::Sqlite ? "Sqlite" : "Postgresql"; }

TestBackend::TestBackend(Storage storage, backend::BackendSettings settings, HttpLimits limits)
    : settings_(std::move(settings)) {
    // BACTERIA_TEST_LOG=info shows every request the servers of the tests answer.
    const char* logLevel = std::getenv("BACTERIA_TEST_LOG");
    SetLogLevel(logLevel && std::string(logLevel) == "info" ? LogLevel::Info : LogLevel::Error);
    // mkdtemp writes the final name into its argument, so this has to be a writable array. If it
    // fails, folder_ stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/bacteria-backend-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "";
    DatabaseAddress address;
    if (storage == Storage::Sqlite) {
        address = {DatabaseKind::Sqlite, folder_ + "/backend.db"};
        dbUrl_ = "sqlite:" + address.target;
    } else {
        const auto connection = NewPostgresDatabase(skipReason_);
        // Leaves db_, server_ and client_ null, which the destructor allows for.
        if (!connection) return;
        address = {DatabaseKind::Postgresql, *connection};
        // The command line takes a URL; libpq takes this key=value form after the scheme too.
        dbUrl_ = "postgresql://?" + [&] {
            // Turns "host=h dbname=d" into "host=h&dbname=d". Each space is taken for a separator,
            // so no value may contain one.
            std::string query = *connection;
            for (char& c : query)
                if (c == ' ') c = '&';
            return query;
        }();
    }
    db_ = std::make_unique<Database>(address, 8);
    // The tables must be there before the server takes its first request.
    backend::ApplySchema(*db_);
    // Filled in on settings_ itself because ServiceToken later signs with the same key that the
    // server is given here.
    if (settings_.tokenKey.empty()) settings_.tokenKey = "a test key of at least thirty-two characters";
    if (settings_.contentDir.empty()) {
        settings_.contentDir = folder_ + "/content";
        std::filesystem::create_directories(settings_.contentDir);
    }
    server_ = std::make_unique<backend::BackendServer>(*db_, settings_, limits);
    // Port 0 lets the system pick a free one. The result is kept so that ResumeServing can come
    // back at the same address.
    port_ = server_->Start("127.0.0.1", 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
    // As the game's client does: a request's headers and body go out at once, not after an acknowledgement.
    client_->set_tcp_nodelay(true);
}

// Goes backwards through the constructor: the server holds a reference to the database, and the
// database may keep its file in the folder, so each goes before what it rests on.
TestBackend::~TestBackend() {
    client_.reset();
    if (server_) server_->Stop();
    server_.reset();
    db_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

// The database, the port and the client stay, so a test can call into the outage and resume
// afterwards with the same data.
void TestBackend::StopServing() {
    if (server_) server_->Stop();
    server_.reset();
}

// Takes the same port again, so the client needs no change. Does nothing while a server is
// running.
void TestBackend::ResumeServing() {
    if (server_) return;
    server_ = std::make_unique<backend::BackendServer>(*db_, settings_);
    server_->Start("127.0.0.1", port_);
}

namespace {

// The back-end's answer to operation as a test reads it; a failure of the test when none came.
Answer AnswerOf(const std::string& operation, const httplib::Result& result) {
    // Records a failure without ending the test, so the caller gets an empty answer and goes on.
    if (!result) {
        ADD_FAILURE() << operation << ": no answer (" << httplib::to_string(result.error()) << ")";
        return {};
    }
    Answer answer{result->status, nlohmann::json::parse(result->body, nullptr, false)};
    EXPECT_FALSE(answer.body.is_discarded()) << operation << " answered with no JSON: " << result->body;
    return answer;
}

}  // namespace

// Takes the body as raw text, which lets a test send something that is not JSON. An empty ticket
// sends no ticket header at all.
Answer TestBackend::Post(const std::string& operation, const std::string& body, const std::string& ticket) {
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace(backend::kTicketHeader, ticket);
    const auto result = client_->Post(("/api/" + operation).c_str(), headers, body, "application/json");
    return AnswerOf(operation, result);
}

Answer TestBackend::Call(const std::string& operation, const nlohmann::json& body, const std::string& ticket) {
    // An empty brace list reaches here as null; the game sends an empty object.
    return Post(operation, body.is_null() ? "{}" : body.dump(), ticket);
}

SignedIn TestBackend::SignIn(const std::string& deviceId) {
    const Answer answer = Call("LoginWithDevice", {{"deviceId", deviceId}, {"createAccount", true}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    // Returns before the data is read, as a refused sign-in has no player id to offer.
    if (answer.status != 200) return {};
    return {answer.data()["playerId"], answer.data()["sessionTicket"]};
}

Answer TestBackend::PostService(const std::string& operation, const nlohmann::json& body,
                                const std::string& serviceToken, const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (!serviceToken.empty()) headers.emplace(backend::kServiceTokenHeader, serviceToken);
    const auto result = client_->Post(("/Server/" + operation).c_str(), headers, body.dump(), "application/json");
    return AnswerOf(operation, result);
}

// Valid for one minute from the call, so it is made anew for each use instead of being stored.
std::string TestBackend::ServiceToken() const {
    return SignPlayerToken(settings_.tokenKey, {backend::kServicesAudience, backend::kRelaySubject, NowSeconds() + 60});
}

// Builds a complete report with the winner on side 0. With "left" the scores are 3 to 0 and the
// loser is the leaver; with "board_full" they are 30 to 19 and the leaver is empty.
nlohmann::json TestBackend::MatchReport(const std::string& winnerId, const std::string& loserId, const std::string& end) {
    const bool offTheBoard = end != "board_full" && end != "no_moves";
    const long long now = NowSeconds();
    return {{"matchId", RandomHex(16)},
            {"room", "room-" + RandomHex(4)},
            {"map", "01_Classic"},
            {"players", {{{"playerId", winnerId}, {"side", 0}}, {{"playerId", loserId}, {"side", 1}}}},
            {"moves", {{{"from", {0, 0}}, {"to", {1, 1}}, {"side", 0}}, {{"from", {6, 6}}, {"to", {4, 6}}, {"side", 1}}}},
            {"winner", winnerId},
            {"scores", {offTheBoard ? 3 : 30, offTheBoard ? 0 : 19}},
            {"end", end},
            {"leaver", offTheBoard ? loserId : ""},
            {"startedAt", now - 60},
            {"endedAt", now}};
}

// Returns the random match id of the report, by which a test can find the record again.
std::string TestBackend::RecordMatch(const std::string& winnerId, const std::string& loserId, const std::string& end) {
    const nlohmann::json report = MatchReport(winnerId, loserId, end);
    const Answer answer = PostService("RecordMatchResult", report, ServiceToken());
    EXPECT_EQ(answer.status, 200) << answer.body;
    return report["matchId"];
}

// The argument is placed after FROM as it stands, so it may also carry a WHERE clause.
long long TestBackend::Count(const std::string& table) {
    return db_->InTransaction([&](soci::session& sql) {
        long long count = 0;
        sql << "SELECT COUNT(*) FROM " + table, soci::into(count);
        return count;
    });
}

// Four groups of eight hex digits, 32 characters in all. Seed 1 gives 00000001, 5eed0001, 00001eef
// and decafbad run together; the same seed gives the same device again.
std::string DeviceId(int seed) {
    char id[40];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", seed, 0x5eed0000 + seed, seed * 7919, 0xdecafbad);
    return id;
}

}  // namespace services::testing
