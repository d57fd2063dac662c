// The leaderboard with many players: a real back-end on loopback over a real
// database holding N players with random ranks (many ties, as in play). Times
// the top list, a player's own place, the statistics script with the position,
// and a statistics update, each over HTTP from one client, and prints how the
// database plans the leaderboard's queries.
//
//   bench-leaderboard [--db URL] [--players N] [--calls N]
// Without --db the database is an SQLite file in a temporary folder; a --db
// PostgreSQL database should be empty (the players are added to it).
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/BenchDatabase.h"
#include "bench/common/BenchOptions.h"
#include "services/backend/BackendService.h"
#include "services/backend/Schema.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"
#include "tools/LoadFigures.h"

namespace {

using Clock = std::chrono::steady_clock;

using bacteria_tools::Percentile;

// Runs call count times and prints its median and p99 latency in milliseconds.
void Time(const char* name, int count, const std::function<bool(int)>& call) {
    std::vector<double> ms;
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        if (!call(i)) ++failures;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("%-34s p50 %7.2f ms   p99 %7.2f ms   failures %d\n", name, Percentile(ms, 0.5), Percentile(ms, 0.99), failures);
}

// Adds players straight to the database in large transactions: the bench is about reading
// the board, not about signing players up.
void AddPlayers(services::Database& db, int players, std::vector<std::string>& ids) {
    std::mt19937 random(7);
    // Ranks as play makes them: most players near the bottom, a long tail upwards.
    std::exponential_distribution<double> rankOf(1.0 / 60);
    constexpr int kBatch = 5000;
    for (int first = 0; first < players; first += kBatch) {
        db.InTransaction([&](soci::session& sql) {
            for (int i = first; i < std::min(players, first + kBatch); ++i) {
                // Random high bits for an order unrelated to the rank, the index below for uniqueness.
                char id[17];
                std::snprintf(id, sizeof id, "%016llX", (static_cast<unsigned long long>(random()) << 24) | static_cast<unsigned>(i));
                const std::string playerId = id;
                const std::string name = "Bench" + std::to_string(i);
                const long long now = 1798282744, rank = static_cast<long long>(rankOf(random));
                sql << "INSERT INTO accounts (player_id, display_name, created_at, last_login_at) VALUES (:p, :n, :c, :l)",
                    soci::use(playerId), soci::use(name), soci::use(now), soci::use(now);
                sql << "INSERT INTO player_statistics (player_id, rank) VALUES (:p, :r)", soci::use(playerId), soci::use(rank);
                ids.push_back(playerId);
            }
        });
    }
}

void PrintPlan(services::Database& db, const std::string& query) {
    const bool sqlite = db.Kind() == services::DatabaseKind::Sqlite;
    db.InTransaction([&](soci::session& sql) {
        soci::rowset<soci::row> rows = sql.prepare << (sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + query;
        std::printf("  %s\n", query.c_str());
        for (const soci::row& row : rows) std::printf("    %s\n", row.get<std::string>(sqlite ? 3 : 0).c_str());
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string dbUrl;
    int players = 100000, calls = 200;
    std::string playersText = std::to_string(players), callsText = std::to_string(calls);
    if (const auto exit = bench::ParseFlags(argc, argv,
                                            "usage: bench-leaderboard [--db URL] [--players N] [--calls N]\n"
                                            "       bench-leaderboard --help | -h\n"
                                            "  --db URL      an empty PostgreSQL database (default an SQLite file in a temporary folder)\n"
                                            "  --players N   players on the leaderboard, at least 100 (default 100000)\n"
                                            "  --calls N     calls timed per query, at least 10 (default 200)\n",
                                            {{"--db", &dbUrl}, {"--players", &playersText}, {"--calls", &callsText}}))
        return *exit;
    players = std::max(100, std::atoi(playersText.c_str()));
    calls = std::max(10, std::atoi(callsText.c_str()));
    services::SetLogLevel(services::LogLevel::Error);
    const std::string folder = bench::FreshBenchFolder();
    const auto parsed = bench::BenchDatabaseAddress(dbUrl, folder + "/backend.db");
    if (!parsed) return 2;
    const services::DatabaseAddress address = *parsed;
    services::Database db(address, 8);
    services::backend::ApplySchema(db);
    std::vector<std::string> ids;
    const auto filling = Clock::now();
    AddPlayers(db, players, ids);
    if (db.Kind() == services::DatabaseKind::Postgresql)
        db.InTransaction([](soci::session& sql) { sql << "ANALYZE player_statistics"; });
    std::printf("%d players on %s, added in %.1f s\n", players, db.Kind() == services::DatabaseKind::Sqlite ? "SQLite" : "PostgreSQL",
                std::chrono::duration<double>(Clock::now() - filling).count());

    services::backend::BackendSettings settings;
    settings.tokenKey = "bench key of at least thirty-two characters";
    services::backend::BackendServer server(db, settings);
    const int port = server.Start("127.0.0.1", 0);
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const auto signIn = client.Post("/api/LoginWithDevice", R"({"deviceId":"benchleaderboard0001","createAccount":true})",
                                    "application/json");
    const auto signedIn = nlohmann::json::parse(signIn->body)["data"];
    const httplib::Headers ticket = {{"X-Session-Ticket", signedIn["sessionTicket"].get<std::string>()}};
    const std::string self = signedIn["playerId"];
    const auto post = [&](const char* operation, const nlohmann::json& body) {
        const auto result = client.Post((std::string("/api/") + operation).c_str(), ticket, body.dump(), "application/json");
        return result && result->status == 200 && !nlohmann::json::parse(result->body)["data"].contains("error");
    };
    // Players spread over the whole board, the top and the long bottom alike.
    const auto someone = [&](int i) { return ids[(static_cast<std::size_t>(i) * 7919) % ids.size()]; };

    Time("GetLeaderboard top 10", calls, [&](int) { return post("GetLeaderboard", {{"maxResultsCount", 10}}); });
    const std::string deepPage = "GetLeaderboard 100 from place " + std::to_string(players / 2);
    Time(deepPage.c_str(), calls,
         [&](int) { return post("GetLeaderboard", {{"startPosition", players / 2}, {"maxResultsCount", 100}}); });
    Time("GetLeaderboardAroundPlayer 1", calls,
         [&](int i) { return post("GetLeaderboardAroundPlayer", {{"playerId", someone(i)}}); });
    Time("GetLeaderboardAroundPlayer 10", calls,
         [&](int i) { return post("GetLeaderboardAroundPlayer", {{"playerId", someone(i)}, {"maxResultsCount", 10}}); });
    Time("GetStats with pos", calls, [&](int i) {
        return post("ExecuteScript", {{"functionName", "GetStats"}, {"functionParameter", {{"userId", someone(i)}}}});
    });
    // The room service's record of each won match, as it posts one.
    const auto recordWin = [&](int i) {
        const long long now = services::NowSeconds();
        const nlohmann::json report = {
            {"matchId", "benchmatch" + std::to_string(1000000 + i)}, {"room", "bench"}, {"map", "01_Classic"},
            {"players", {{{"playerId", self}, {"side", 0}}, {{"playerId", someone(i)}, {"side", 1}}}},
            {"moves", nlohmann::json::array()}, {"winner", self}, {"scores", {30, 19}}, {"end", "board_full"},
            {"leaver", ""}, {"startedAt", now - 60}, {"endedAt", now}};
        const std::string token = services::SignPlayerToken(settings.tokenKey, {"services", "relay", now + 60});
        const auto result = client.Post("/Server/RecordMatchResult", {{"X-Service-Token", token}}, report.dump(),
                                        "application/json");
        return result && result->status == 200;
    };
    // Each update scores a paid match (its fee paid and its result recorded just before, outside
    // the timing of the update but inside the loop): the benched player keeps winning.
    db.InTransaction([&](soci::session& sql) { services::backend::MoveCoins(sql, self, 40 * calls, "bench", "bench"); });
    Time("PayOnlineMatchFee + statistics update", calls, [&](int i) {
        const nlohmann::json update = {{"statistics",
                                        {{{"StatisticName", "rank"}, {"Value", 7 * (i + 1)}},
                                         {{"StatisticName", "wins"}, {"Value", i + 1}}}}};
        return post("ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}) && recordWin(i) &&
               post("UpdatePlayerStatistics", update);
    });
    server.Stop();

    std::printf("query plans:\n");
    PrintPlan(db, "SELECT s.player_id FROM player_statistics s JOIN accounts a ON a.player_id = s.player_id "
                  "ORDER BY s.rank DESC, s.player_id LIMIT 10 OFFSET 0");
    PrintPlan(db, "SELECT COUNT(*) FROM player_statistics WHERE rank > 40");
    PrintPlan(db, "SELECT COUNT(*) FROM player_statistics WHERE rank = 40 AND player_id < '8'");
    if (dbUrl.empty()) std::filesystem::remove_all(folder);
    return 0;
}
