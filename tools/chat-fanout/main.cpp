// chat-fanout: how fast a chat line reaches every client of a chat spread over
// several nodes (a cluster started by scripts/cluster.sh).
//
//   chat-fanout --db URL --chat HOST:PORT [--clients N] [--messages N] [--sources A,B,...]
//               [--threads N]
//
// Makes --clients (1,000) accounts in the cluster's database, connects that many clients to
// --chat (the load balancer in front of the chat nodes, which spreads them over the nodes),
// each from one of --sources in turn, and signs their chat tokens with BACTERIA_TOKEN_KEY (the
// cluster's key). Then:
// 1. --messages (200) times, one client (a different one each time, so on every node in turn)
//    sends a line and the tool waits until every client has it: the time from the send to the
//    last delivery, p50, p99 and the longest;
// 2. every client sends one line at once: the lines delivered per second over all the nodes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chat-load/ClientPool.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"
#include "services/server/Storage.h"
#include "tools/LoadFigures.h"

namespace {

using chatload::ClientPool;
using Clock = ClientPool::Clock;

constexpr const char* kUsage =
    "usage: chat-fanout --db URL --chat HOST:PORT [--clients N] [--messages N] [--sources A,B,...]\n"
    "                   [--threads N]\n"
    "       chat-fanout --help | -h\n"
    "  with BACTERIA_TOKEN_KEY set to the cluster's key (scripts/cluster.sh sets it):\n"
    "  --db URL         the cluster's database, where the clients' accounts are made\n"
    "  --chat HOST:PORT the load balancer in front of the chat nodes\n"
    "  --clients N      clients connected, spread over the nodes (default 1000)\n"
    "  --messages N     lines sent one at a time, for the delivery time (default 200)\n"
    "  --sources LIST   IPv4 addresses the clients connect from, in turn (default loopback ones)\n"
    "  --threads N      client threads (default 4)\n";

struct Options {
    std::string dbUrl, host, sources;
    int port = 0, clients = 1000, messages = 200, threads = 4;
    bool help = false;
};

struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

int Count(const std::string& flag, const std::string& value) {
    const int count = std::atoi(value.c_str());
    if (count <= 0 || std::to_string(count) != value) throw UsageError(flag + ": a whole number above 0");
    return count;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 >= argc) throw UsageError(flag + " needs a value");
        const std::string value = argv[i + 1];
        if (flag == "--db") options.dbUrl = value;
        else if (flag == "--chat") {
            const auto colon = value.rfind(':');
            if (colon == std::string::npos) throw UsageError("--chat: HOST:PORT");
            options.host = value.substr(0, colon);
            options.port = Count(flag, value.substr(colon + 1));
        } else if (flag == "--clients") options.clients = Count(flag, value);
        else if (flag == "--messages") options.messages = Count(flag, value);
        else if (flag == "--threads") options.threads = Count(flag, value);
        else if (flag == "--sources") options.sources = value;
        else throw UsageError("unknown option " + flag);
    }
    if (options.dbUrl.empty() || options.port == 0) throw UsageError("--db and --chat are needed");
    options.messages = std::min(options.messages, options.clients);
    return options;
}

std::string PlayerId(int index) {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", static_cast<unsigned>(index) + 0xF0000000u);
    return id;
}

void MakeAccounts(const std::string& dbUrl, int count) {
    auto db = services::server::OpenStorage("/nonexistent", dbUrl, 1);
    db->InTransaction([&](soci::session& sql) {
        const long long now = services::NowSeconds();
        for (int i = 0; i < count; ++i) {
            const std::string id = PlayerId(i), name = "Fan " + std::to_string(i);
            sql << "INSERT INTO accounts (player_id, display_name, created_at, last_login_at) VALUES (:p, :n, :c, :l) "
                   "ON CONFLICT (player_id) DO NOTHING",
                soci::use(id), soci::use(name), soci::use(now), soci::use(now);
        }
    });
}

using bacteria_tools::Percentile;

std::string Line(std::size_t number) { return "[2:x:y:m" + std::to_string(number) + "]"; }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "chat-fanout: %s\n%s", error.what(), kUsage);
        return 2;
    }
    if (options.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    try {
        services::SetLogLevel(services::LogLevel::Error);
        const char* key = std::getenv("BACTERIA_TOKEN_KEY");
        if (!key || !*key) throw std::invalid_argument("BACTERIA_TOKEN_KEY: the cluster's token key is needed");
        MakeAccounts(options.dbUrl, options.clients);
        std::vector<std::string> sources;
        std::stringstream list(options.sources);
        for (std::string source; std::getline(list, source, ',');)
            if (!source.empty()) sources.push_back(source);
        // Message 0 shows the nodes linked; then the single lines; then the burst.
        const std::size_t burstFirst = 1 + static_cast<std::size_t>(options.messages);
        ClientPool pool(options.port, options.threads, burstFirst + static_cast<std::size_t>(options.clients));
        pool.Target(options.host, sources);
        const auto authLine = [&](int index) {
            const std::string id = PlayerId(index);
            return "[6:" + id + ":" + services::SignPlayerToken(key, {"chat", id, services::NowSeconds() + 3600}) + "]";
        };
        if (!pool.Connect(options.clients, authLine, std::chrono::seconds(120)))
            throw std::runtime_error("not every client was admitted");
        Clock::time_point at;
        bool linked = false;
        for (int attempt = 0; attempt < 3 && !linked; ++attempt) {
            pool.Send(attempt, Line(0));
            linked = pool.WaitDelivered(0, at, std::chrono::seconds(5));
        }
        if (!linked) throw std::runtime_error("a line did not reach every client: are the chat nodes linked?");
        std::vector<double> ms;
        for (int m = 1; m <= options.messages; ++m) {
            const auto start = Clock::now();
            pool.Send(3 + m % (options.clients - 3 > 0 ? options.clients - 3 : 1), Line(static_cast<std::size_t>(m)));
            if (!pool.WaitDelivered(static_cast<std::size_t>(m), at, std::chrono::seconds(30)))
                throw std::runtime_error("line " + std::to_string(m) + " did not reach every client");
            ms.push_back(std::chrono::duration<double, std::milli>(at - start).count());
        }
        std::printf("one line to %d clients over the chat nodes: p50 %.2f ms   p99 %.2f ms   longest %.2f ms\n",
                    options.clients, Percentile(ms, 0.5), Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
        const auto start = Clock::now();
        for (int c = 0; c < options.clients; ++c) pool.Send(c, Line(burstFirst + static_cast<std::size_t>(c)));
        Clock::time_point last = start;
        for (int c = 0; c < options.clients; ++c) {
            if (!pool.WaitDelivered(burstFirst + static_cast<std::size_t>(c), at, std::chrono::seconds(60)))
                throw std::runtime_error("a line of the burst did not reach every client");
            last = std::max(last, at);
        }
        const double seconds = std::chrono::duration<double>(last - start).count();
        std::printf("every client one line at once: %.0f deliveries in %.2f s, %.0f per second; %d connections closed\n",
                    static_cast<double>(options.clients) * options.clients, seconds,
                    static_cast<double>(options.clients) * options.clients / seconds, pool.closed());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "chat-fanout: %s\n", error.what());
        return 1;
    }
}
