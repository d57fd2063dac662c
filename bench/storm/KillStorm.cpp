// The SIGKILL storm: many clients buy items and claim rewards from a real
// bacteria-server while it is killed with SIGKILL at random moments and
// started again. Between a kill and the next start the database is read as it
// was left, and every kill must leave it whole:
// - every balance equals the sum of its ledger rows;
// - no item is half bought: every inventory row has its purchase row in the
//   ledger (same request, amount -price) and every purchase row its item;
// - every entry fee has its paid match and every match reward its record, and
//   the reverse.
//
//   bench-storm [--db URL] [--kills N] [--clients N] [--seed S]
// Without --db the database is an SQLite file in a temporary folder. Only
// 127.0.0.1 is ever contacted; the run ends by itself after N kills.
#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/BenchDatabase.h"
#include "bench/common/BenchOptions.h"
#include "services/backend/Catalog.h"
#include "services/backend/Schema.h"
#include "services/backend/Wallet.h"
#include "services/common/Database.h"
#include "services/common/ServerLog.h"

// Seeds a database with schema and catalog, then repeats one cycle per kill. In each round main
// starts a Server, lets one Storm thread per client send it requests, raises the stop flag, kills
// the server, joins the threads, and only then runs Inspect and PrepareNextRound on the database.
// That order matters: the checks need a state with no writer left, and the top-ups must not begin
// before the damage is counted. The data directory and the Tally are carried from round to round,
// while the Server, the stop flag and the threads live for one.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Shared by the catalog that main writes and the random picks in Storm, so a purchase always names
// an item that was seeded.
constexpr int kStormItems = 200;

// Runs from 1 to 40 and then repeats: item 0 costs 1, item 39 costs 40, item 40 costs 1 again. The
// catalog and the clients both take prices from here, so they agree without a lookup.
long long PriceOf(int item) { return item % 40 + 1; }
std::string StormItem(int item) { return "storm_item_" + std::to_string(item); }

// A bacteria-server started for one round of the storm.
class Server {
public:
    // Blocks until the server has printed its first line, its output has ended or 30 seconds have
    // passed. Failure is not thrown: port() stays 0, which main checks before it starts any
    // client.
    Server(const std::string& dataDir, const std::string& dbUrl, const std::string& logPath) {
        // Port 0 leaves the choice of a free port to the system, so a new round need not wait for
        // the previous round's port; the real number is read back from the server's output.
        std::vector<std::string> words = {BACTERIA_SERVER_BIN, "--data-dir", dataDir, "--port", "0", "--relay-port", "0"};
        if (!dbUrl.empty()) words.insert(words.end(), {"--db", dbUrl});
        // These pointers refer into the strings of `words`, which must therefore stay unchanged
        // until the spawn; the closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's standard output becomes the write end of the pipe, which is how its
        // listening line reaches the loop below.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Appending keeps the messages of earlier rounds, since all rounds share one log file.
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // With pid_ at -1 the reading loop is skipped and Kill has nothing to do.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While this process held a write end, the pipe could not report end of file, and a server
        // that died before printing would be noticed only at the deadline.
        close(fds[1]);
        // "backend listening on http://127.0.0.1:PORT" once it answers.
        std::string line;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (pid_ > 0 && Clock::now() < deadline) {
            // Waiting in slices of 100 ms lets the loop test the deadline even when the server
            // prints nothing.
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char c = 0;
            // Reads one byte at a time and stops at the newline, at end of file or on an error.
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        close(fds[0]);
        const auto colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~Server() { Kill(); }

    int port() const { return port_; }

    // Can be called repeatedly: main kills explicitly and the destructor calls it again to no
    // effect. Waiting for the process both reaps it and ensures it has ended before the database
    // is inspected; clearing pid_ keeps a later call from signalling a reused process id.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Totals for the whole run, added to by all client threads at once, hence the atomics. A request
// raises exactly one of the four.
struct Tally {
    // failed: answered 500, the server could not complete a request it should have.
    std::atomic<long long> done{0}, refused{0}, failed{0}, unanswered{0};
};

// One client of one round: signs in with its device, then sends random requests until stopped.
void Storm(int port, int client, unsigned seed, const std::atomic<bool>& stop, Tally& tally) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    // Zero seconds plus 200,000 microseconds, so 0.2 s: a client that meets a dead server gives up
    // quickly and can see the stop flag.
    http.set_connection_timeout(0, 200000);
    http.set_read_timeout(5, 0);
    std::mt19937 random(seed);
    char device[40];
    // The prefix has 11 characters and the number is padded to 21, so the id has 32 and fits the
    // buffer with its terminator. It depends only on the client number, so a client signs in with
    // the same device in each round.
    std::snprintf(device, sizeof device, "stormdevice%021d", client);
    std::string ticket;
    // Sends one request, counts its outcome and returns the parsed answer, or null when no
    // response came. The ticket is captured by reference, so requests carry it as soon as sign-in
    // has set it.
    const auto post = [&](const std::string& operation, const nlohmann::json& body) -> nlohmann::json {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Session-Ticket", ticket);
        const auto result = http.Post(("/api/" + operation).c_str(), headers, body.dump(), "application/json");
        if (!result) {
            ++tally.unanswered;
            return nullptr;
        }
        // Parsing without exceptions yields a discarded value for a body that is not JSON; an
        // exception escaping this thread would end the whole benchmark.
        const auto answer = nlohmann::json::parse(result->body, nullptr, false);
        // A script can report an error inside a 200 answer, so the status alone would count such a
        // refusal as done.
        const bool scriptError = answer.contains("data") && answer["data"].is_object() && answer["data"].contains("error");
        (result->status >= 500                  ? tally.failed
         : result->status == 200 && !scriptError ? tally.done
                                                 : tally.refused)++;
        return answer;
    };
    // Sign-in is retried with a short pause until a ticket arrives; if the round stops first, the
    // ticket stays empty and the request loop below is not entered.
    while (!stop && ticket.empty()) {
        const auto answer = post("LoginWithDevice", {{"deviceId", device}, {"createAccount", true}});
        if (answer.is_object() && answer.contains("data")) ticket = answer["data"]["sessionTicket"];
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto script = [&](const char* name, const nlohmann::json& argument) {
        nlohmann::json body = {{"functionName", name}};
        if (!argument.is_null()) body["functionParameter"] = argument;
        post("ExecuteScript", body);
    };
    // The flag is looked at only between requests, so a request already sent runs on until it is
    // answered or the connection breaks.
    while (!stop) {
        const int item = static_cast<int>(random() % kStormItems);
        // Ten equal chances: three buy at the catalog price, one at a wrong price, five call
        // scripts and one reads the inventory.
        switch (random() % 10) {
            case 0:
            case 1:
            case 2: post("PurchaseItem", {{"itemId", StormItem(item)}, {"price", PriceOf(item)}, {"currency", "CO"}}); break;
            // One coin above the catalog price, so this request never matches what the item costs.
            case 3: post("PurchaseItem", {{"itemId", StormItem(item)}, {"price", PriceOf(item) + 1}, {"currency", "CO"}}); break;
            case 4: script("PayOnlineMatchFee", nullptr); break;
            case 5: script("GetMatchReward", {{"winner", random() % 2 == 0}, {"isAI", random() % 2 == 0}}); break;
            case 6: script("GetGameoverExtraCoins", {{"winner", true}}); break;
            case 7: script(random() % 2 ? "GetStoreReward" : "GetHourlyBonus", nullptr); break;
            case 8: script("GetFacebookLikeReward", nullptr); break;
            default: post("GetUserInventory", nlohmann::json::object()); break;
        }
    }
}

// The query must give one row with a number that is not null, which is why the sums passed here
// are wrapped in COALESCE.
long long Count(soci::session& sql, const std::string& query) {
    long long n = 0;
    sql << query, soci::into(n);
    return n;
}

// One counter per broken rule, kept apart so that the report shows which side of a pair is absent;
// a total of 0 means the database is whole.
struct Damage {
    long long balancesOff = 0, itemsWithoutCoins = 0, coinsWithoutItems = 0, feesWithoutMatch = 0, matchesWithoutFee = 0,
              rewardsWithoutRecord = 0, recordsWithoutReward = 0;
    long long total() const {
        return balancesOff + itemsWithoutCoins + coinsWithoutItems + feesWithoutMatch + matchesWithoutFee +
               rewardsWithoutRecord + recordsWithoutReward;
    }
};

Damage Inspect(services::Database& db) {
    return db.InTransaction([](soci::session& sql) {
        Damage d;
        // Without COALESCE an account with no ledger rows would be compared with NULL and never
        // counted; with it, a balance of 50 and no rows counts as off.
        d.balancesOff = Count(sql, "SELECT COUNT(*) FROM accounts a WHERE a.balance <> "
                                   "COALESCE((SELECT SUM(l.amount) FROM ledger l WHERE l.player_id = a.player_id), 0)");
        // An item bought for 7 needs a purchase row of -7 with the same player and request.
        d.itemsWithoutCoins = Count(sql, "SELECT COUNT(*) FROM inventory v WHERE NOT EXISTS (SELECT 1 FROM ledger l WHERE "
                                         "l.request_id = v.request_id AND l.player_id = v.player_id AND "
                                         "l.reason = 'purchase' AND l.amount = -v.price_paid)");
        d.coinsWithoutItems = Count(sql, "SELECT COUNT(*) FROM ledger l WHERE l.reason = 'purchase' AND NOT EXISTS "
                                         "(SELECT 1 FROM inventory v WHERE v.request_id = l.request_id)");
        d.feesWithoutMatch = Count(sql, "SELECT COUNT(*) FROM ledger l WHERE l.reason = 'online_match_fee' AND NOT EXISTS "
                                        "(SELECT 1 FROM paid_matches m WHERE m.request_id = l.request_id)");
        // Fees are stored as positive numbers in paid_matches but leave the ledger as negative
        // amounts, hence the minus sign.
        d.matchesWithoutFee = Count(sql, "SELECT COUNT(*) FROM paid_matches m WHERE NOT EXISTS (SELECT 1 FROM ledger l "
                                         "WHERE l.request_id = m.request_id AND l.amount = -m.fee)");
        d.rewardsWithoutRecord = Count(sql, "SELECT COUNT(*) FROM ledger l WHERE l.reason LIKE 'match_reward_%' AND "
                                            "NOT EXISTS (SELECT 1 FROM match_rewards r WHERE r.request_id = l.request_id)");
        // A reward is a payment in, so here both tables hold the amount with the same sign.
        d.recordsWithoutReward = Count(sql, "SELECT COUNT(*) FROM match_rewards r WHERE NOT EXISTS (SELECT 1 FROM ledger l "
                                            "WHERE l.request_id = r.request_id AND l.amount = r.amount)");
        return d;
    });
}

// Lets every rate-limited reward pay again in the next round, and tops up the players who spent
// their coins, through the ledger like every other movement.
void PrepareNextRound(services::Database& db, int round) {
    db.InTransaction([&](soci::session& sql) {
        sql << "UPDATE player_rewards SET last_ai_reward_at = 0, last_store_reward_at = 0, last_hourly_bonus_at = 0";
        std::vector<std::string> poor;
        // The players are collected first and changed afterwards, so the balances are not altered
        // while this query is still being read on the same session.
        soci::rowset<std::string> rows = sql.prepare << "SELECT player_id FROM accounts WHERE balance < 200";
        for (const auto& player : rows) poor.push_back(player);
        for (const auto& player : poor)
            services::backend::MoveCoins(sql, player, 300, "storm_top_up", "storm-round-" + std::to_string(round));
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string dbUrl;
    int kills = 50, clients = 16;
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    // The flags are parsed as text, so the defaults start as text too and go through the same
    // conversion as given values.
    std::string killsText = std::to_string(kills), clientsText = std::to_string(clients), seedText = std::to_string(seed);
    if (const auto exit = bench::ParseFlags(argc, argv,
                                            "usage: bench-storm [--db URL] [--kills N] [--clients N] [--seed S]\n"
                                            "       bench-storm --help | -h\n"
                                            "  --db URL      the server's database (default an SQLite file in a temporary folder)\n"
                                            "  --kills N     SIGKILLs before the run ends (default 50)\n"
                                            "  --clients N   clients buying and claiming at once (default 16)\n"
                                            "  --seed S      the moments of the kills, to repeat a run\n",
                                            {{"--db", &dbUrl}, {"--kills", &killsText}, {"--clients", &clientsText},
                                             {"--seed", &seedText}}))
        return *exit;
    // Text that is not a number converts to 0 and is raised to 1, so "--kills abc" runs one round.
    // At least one kill also keeps the averages at the end from dividing by zero.
    kills = std::max(1, std::atoi(killsText.c_str()));
    clients = std::max(1, std::atoi(clientsText.c_str()));
    seed = static_cast<unsigned>(std::strtoul(seedText.c_str(), nullptr, 10));
    services::SetLogLevel(services::LogLevel::Error);
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/bacteria-storm-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    const std::string dataDir = folder + "/data";
    std::filesystem::create_directories(dataDir);

    // Without --db this names backend.db inside the directory the server receives as --data-dir;
    // the checks mean something only if both open the same database.
    const auto parsed = bench::BenchDatabaseAddress(dbUrl, dataDir + "/backend.db");
    if (!parsed) return 2;
    const services::DatabaseAddress address = *parsed;
    {
        // The block ends this connection before the first server starts.
        services::Database db(address, 1);
        services::backend::ApplySchema(db);
        db.InTransaction([](soci::session& sql) {
            // The checks between kills look rows up by request id, which the server itself never does.
            sql << "CREATE INDEX IF NOT EXISTS storm_ledger_by_request ON ledger (request_id)";
            // IF NOT EXISTS lets a database given with --db be used for several runs.
            sql << "CREATE INDEX IF NOT EXISTS storm_inventory_by_request ON inventory (request_id)";
            sql << "CREATE INDEX IF NOT EXISTS storm_matches_by_request ON paid_matches (request_id)";
            sql << "CREATE INDEX IF NOT EXISTS storm_rewards_by_request ON match_rewards (request_id)";
            for (int i = 0; i < kStormItems; ++i)
                services::backend::WriteCatalogItem(
                    sql, {StormItem(i), i % 2 ? "Hats" : "Icons", "Storm item", "", PriceOf(i), "", "{}"});
        });
    }
    std::printf("SIGKILL storm on %s: %d kills, %d clients, seed %u\n",
                address.kind == services::DatabaseKind::Sqlite ? "SQLite" : "PostgreSQL", kills, clients, seed);

    // Drives only the moments of the kills; each client has a generator of its own, so thread
    // timing cannot disturb this sequence.
    std::mt19937 random(seed);
    Tally tally;
    int damagedRounds = 0;
    double stormSeconds = 0, startSeconds = 0, checkSeconds = 0;
    const auto start = Clock::now();
    for (int round = 1; round <= kills; ++round) {
        const auto t0 = Clock::now();
        // The constructor returns once the server has announced itself, so t1 - t0 is the restart
        // time, including any recovery from the previous kill done before that line.
        Server server(dataDir, dbUrl, folder + "/server.log");
        const auto t1 = Clock::now();
        if (server.port() <= 0) {
            std::fprintf(stderr, "round %d: the server did not start; see %s/server.log\n", round, folder.c_str());
            return 1;
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        // Each client gets its own seed per round: with seed 7, round 2 and client 3 it is 7 +
        // 2003 = 2010. Seeds within a run stay distinct up to 1000 clients.
        for (int c = 0; c < clients; ++c)
            threads.emplace_back(Storm, server.port(), c, seed + static_cast<unsigned>(round * 1000 + c), std::cref(stop),
                                 std::ref(tally));
        // A random moment of the storm, after the clients have signed in and are busy.
        const int killAfterMs = 50 + static_cast<int>(random() % 450);
        // From 50 to 499 ms: a draw of 1234 leaves 334 after the division by 450, so the kill
        // comes after 384 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        // No client starts a request after this; those in flight are cut off by the kill.
        stop = true;
        // Killing before the join is what cuts requests off midway; joining first would let them
        // finish normally.
        server.Kill();
        stormSeconds += killAfterMs / 1000.0;
        // The threads hold references to `stop`, which belongs to this round, so they must end
        // before it does.
        for (auto& thread : threads) thread.join();
        const auto t2 = Clock::now();

        // Opened only after the kill; the time to open it counts as part of the check.
        services::Database db(address, 1);
        const Damage damage = Inspect(db);
        const auto t3 = Clock::now();
        startSeconds += std::chrono::duration<double>(t1 - t0).count();
        checkSeconds += std::chrono::duration<double>(t3 - t2).count();
        // The run goes on after damage. Inspect reads whole tables, so damage that stays in them
        // is counted again in later rounds.
        if (damage.total() > 0) {
            ++damagedRounds;
            std::printf("round %d: DAMAGED: %lld balances off their ledger, %lld items without their coins, %lld purchase "
                        "rows without items, %lld fees without a match, %lld matches without a fee, %lld rewards without "
                        "a record, %lld records without a reward\n",
                        round, damage.balancesOff, damage.itemsWithoutCoins, damage.coinsWithoutItems,
                        damage.feesWithoutMatch, damage.matchesWithoutFee, damage.rewardsWithoutRecord,
                        damage.recordsWithoutReward);
        }
        // Runs after the last round as well, so the final totals include its top-ups.
        PrepareNextRound(db, round);
    }

    services::Database db(address, 1);
    // All four figures come from one transaction, and the names on the left follow the order of
    // the tuple.
    const auto [accounts, ledgerRows, items, coins] = db.InTransaction([](soci::session& sql) {
        return std::tuple<long long, long long, long long, long long>(
            Count(sql, "SELECT COUNT(*) FROM accounts"), Count(sql, "SELECT COUNT(*) FROM ledger"),
            Count(sql, "SELECT COUNT(*) FROM inventory"), Count(sql, "SELECT COALESCE(SUM(balance), 0) FROM accounts"));
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%d kills in %.1f s (%.1f s of storm): %lld requests answered (%lld done, %lld refused by the rules), "
                "%lld failed, %lld unanswered (in flight at a kill)\n",
                kills, seconds, stormSeconds, tally.done + tally.refused + tally.failed, tally.done.load(),
                tally.refused.load(), tally.failed.load(), tally.unanswered.load());
    // Seconds become milliseconds per round: 2.5 s of restarts over 50 kills prints 50.0 ms.
    std::printf("restarts until the server answered: %.1f ms on average; checks after a kill: %.1f ms on average\n",
                1000 * startSeconds / kills, 1000 * checkSeconds / kills);
    std::printf("after the last kill: %lld accounts, %lld ledger rows, %lld items owned, %lld coins in balances\n", accounts,
                ledgerRows, items, coins);
    std::printf("rounds left damaged: %d of %d: %s\n", damagedRounds, kills, damagedRounds == 0 ? "whole" : "DAMAGED");
    if (dbUrl.empty()) std::filesystem::remove_all(folder);
    // Damage in any round fails the run with 1, as does a server that did not start; an unusable
    // database address gives 2.
    return damagedRounds == 0 ? 0 : 1;
}
