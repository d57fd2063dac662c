// Load on the back-end: many HTTP clients on loopback against a real server
// over a real database. Prints registrations and sign-ins per second with
// their latencies, and checks that 100 simultaneous entry fees on an account
// that can pay 10 take exactly 10.
//
//   bench-services [--db URL] [--clients N] [--accounts N]
//   bench-services --server HOST:PORT [--server-pid PID] [--clients N] [--accounts N]
// Without --db the database is an SQLite file in a temporary folder. With
// --server the load goes to a bacteria-server running elsewhere (so that it can
// be pinned to its own cores: taskset -c 0,1 bacteria-server ...), and only the
// registrations and sign-ins are measured; with its process id, also the server's
// CPU time per request, which a machine busy with other work disturbs far less
// than the rates.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/BenchDatabase.h"
#include "bench/common/BenchOptions.h"
#include "services/backend/BackendService.h"
#include "services/backend/Schema.h"
#include "services/backend/Wallet.h"
#include "services/common/ServerLog.h"
#include "tools/LoadFigures.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Phase {
    double seconds = 0;
    std::vector<double> latenciesMs;
    int failures = 0;
    double cpuSeconds = 0;  // the server's, when its process is known
};

using bacteria_tools::Percentile;

void Report(const char* name, const Phase& phase) {
    std::printf("%-14s %8.0f per second   p50 %6.2f ms   p99 %6.2f ms   failures %d", name,
                phase.latenciesMs.size() / phase.seconds, Percentile(phase.latenciesMs, 0.5),
                Percentile(phase.latenciesMs, 0.99), phase.failures);
    if (phase.cpuSeconds > 0)
        std::printf("   server CPU %5.0f us per request", phase.cpuSeconds * 1e6 / phase.latenciesMs.size());
    std::printf("\n");
}

// User and system CPU seconds a process has used so far, from /proc; 0 when unknown.
double CpuSecondsOf(int pid) {
    if (pid <= 0) return 0;
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return 0;
    char text[1024] = {};
    const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // Fields 14 and 15 (utime, stime) follow the command name, which ends at the last ')'.
    const char* rest = std::strrchr(text, ')');
    if (!rest || size == 0) return 0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string DeviceId(int i) {
    char id[40];
    std::snprintf(id, sizeof id, "benchdevice%021d", i);
    return id;
}

// Runs count requests spread over clients threads, each with its own kept-alive connection.
template <class Request>
Phase Run(const std::string& host, int port, int clients, int count, Request request) {
    Phase phase;
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> next{0}, failures{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client(host, port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60, 0);
            for (int i = next++; i < count; i = next++) {
                const auto sent = Clock::now();
                if (!request(client, i)) ++failures;
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        });
    for (auto& thread : threads) thread.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& part : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), part.begin(), part.end());
    phase.failures = failures;
    return phase;
}

bool SignIn(httplib::Client& client, int device, bool create, std::string* ticket = nullptr) {
    const nlohmann::json body = {{"deviceId", DeviceId(device)}, {"createAccount", create}};
    const auto result = client.Post("/api/LoginWithDevice", body.dump(), "application/json");
    if (!result || result->status != 200) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            std::fprintf(stderr, "first failure: %s\n",
                         result ? (std::to_string(result->status) + " " + result->body).c_str()
                                : ("no answer: " + httplib::to_string(result.error())).c_str());
        return false;
    }
    if (ticket) *ticket = nlohmann::json::parse(result->body)["data"]["sessionTicket"];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dbUrl, external;
    int clients = 32, accounts = 4000, serverPid = 0;
    std::string pidText = "0", clientsText = std::to_string(clients), accountsText = std::to_string(accounts);
    if (const auto exit = bench::ParseFlags(
            argc, argv,
            "usage: bench-services [--db URL] [--clients N] [--accounts N]\n"
            "       bench-services --server HOST:PORT [--server-pid PID] [--clients N] [--accounts N]\n"
            "       bench-services --help | -h\n"
            "  --db URL           the database of the server this bench starts (default an SQLite file)\n"
            "  --server HOST:PORT load a bacteria-server running elsewhere instead\n"
            "  --server-pid PID   its process, for its CPU time per request\n"
            "  --clients N        HTTP clients at once (default 32)\n"
            "  --accounts N       accounts registered, at least 100 (default 4000)\n",
            {{"--db", &dbUrl}, {"--server", &external}, {"--server-pid", &pidText}, {"--clients", &clientsText},
             {"--accounts", &accountsText}}))
        return *exit;
    serverPid = std::atoi(pidText.c_str());
    clients = std::max(1, std::atoi(clientsText.c_str()));
    accounts = std::max(100, std::atoi(accountsText.c_str()));
    services::SetLogLevel(services::LogLevel::Error);
    // Device ids are unique per run, so a --db that is reused still registers new accounts.
    const int base = static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count() % 100000000) * 10;
    if (!external.empty()) {
        const auto colon = external.rfind(':');
        const int port = colon == std::string::npos ? 0 : std::atoi(external.c_str() + colon + 1);
        if (port <= 0) {
            std::fprintf(stderr, "--server: HOST:PORT\n");
            return 2;
        }
        const std::string host = external.substr(0, colon);
        std::printf("back-end at %s, %d clients\n", external.c_str(), clients);
        double cpu = CpuSecondsOf(serverPid);
        Phase registrations = Run(host, port, clients, accounts, [&](httplib::Client& c, int i) {
            return SignIn(c, base + i, true);
        });
        registrations.cpuSeconds = CpuSecondsOf(serverPid) - cpu;
        Report("registrations", registrations);
        cpu = CpuSecondsOf(serverPid);
        Phase signIns = Run(host, port, clients, accounts * 2, [&](httplib::Client& c, int i) {
            return SignIn(c, base + i % accounts, false);
        });
        signIns.cpuSeconds = CpuSecondsOf(serverPid) - cpu;
        Report("sign-ins", signIns);
        return registrations.failures == 0 && signIns.failures == 0 ? 0 : 1;
    }
    const std::string folder = bench::FreshBenchFolder();
    const auto parsed = bench::BenchDatabaseAddress(dbUrl, folder + "/backend.db");
    if (!parsed) return 2;
    const services::DatabaseAddress address = *parsed;
    services::Database db(address, 8);
    services::backend::ApplySchema(db);
    services::backend::BackendSettings settings;
    settings.tokenKey = "bench key of at least thirty-two characters";
    services::HttpLimits limits;
    limits.threads = static_cast<std::size_t>(clients) + 4;
    services::backend::BackendServer server(db, settings, limits);
    const int port = server.Start("127.0.0.1", 0);
    std::printf("back-end on %s, %d clients, %u hardware threads\n",
                address.kind == services::DatabaseKind::Sqlite ? "SQLite" : "PostgreSQL", clients,
                std::thread::hardware_concurrency());

    Report("registrations", Run("127.0.0.1", port, clients, accounts, [&](httplib::Client& c, int i) { return SignIn(c, base + i, true); }));
    Report("sign-ins", Run("127.0.0.1", port, clients, accounts * 2, [&](httplib::Client& c, int i) {
               return SignIn(c, base + i % accounts, false);
           }));

    // 100 fees at once on an account that can pay 10 of them.
    httplib::Client setup("127.0.0.1", port);
    std::string ticket;
    SignIn(setup, base + accounts + 1, true, &ticket);
    const auto player = nlohmann::json::parse(
        setup.Post("/api/GetAccountInfo", {{"X-Session-Ticket", ticket}}, "{}", "application/json")->body)["data"]["accountInfo"]["playerId"]
                            .get<std::string>();
    db.InTransaction([&](soci::session& sql) { services::backend::MoveCoins(sql, player, 400 - 500, "bench", "bench"); });
    std::atomic<int> paid{0};
    Run("127.0.0.1", port, 100, 100, [&](httplib::Client& c, int) {
        const auto result = c.Post("/api/ExecuteScript", {{"X-Session-Ticket", ticket}},
                                   R"({"functionName":"PayOnlineMatchFee"})", "application/json");
        if (!result || result->status != 200) return false;
        if (nlohmann::json::parse(result->body)["data"]["functionResult"]["status"].get<bool>()) ++paid;
        return true;
    });
    const auto [balance, ledger] = db.InTransaction([&](soci::session& sql) {
        long long b = 0;
        sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(player), soci::into(b);
        return std::pair<long long, long long>(b, services::backend::SummarizeLedger(sql, player).sum);
    });
    std::printf("100 fees at once, 10 affordable: %d paid, balance %lld, ledger %lld: %s\n", paid.load(), balance, ledger,
                paid == 10 && balance == 0 && ledger == 0 ? "correct" : "WRONG");
    server.Stop();
    if (dbUrl.empty()) std::filesystem::remove_all(folder);
    return paid == 10 && balance == 0 && ledger == 0 ? 0 : 1;
}
