// chat-load: figures of the chat server under load, the server pinned to its own cores.
//
//   chat-load [--clients N] [--messages N] [--burst N] [--idle N] [--server-cpus LIST]
//             [--client-cpus LIST] [--threads N] [--server-bin PATH]
//
// Starts bacteria-server (the chat alone) on --server-cpus (default 0,1) over an SQLite
// database of made-up accounts, and from the other cores:
// 1. connects --clients (1,000) admitted clients, and --messages (300) times lets one of them
//    send a line and waits until all have it: the time from the send to the last delivery,
//    p50 and p99;
// 2. lets every client send --burst (4) lines at once: the lines fanned out per second, and
//    the server's CPU time per delivered line;
// 3. restarts the server, connects --idle (10,000) clients that stay silent (each gets the
//    history first), and reports the server's resident memory per idle connection. File descriptors are raised to the hard limit;
//    fewer clients are connected, and said so, when it is too low;
// 4. on a fresh server, --clients clients that all read; rounds of bursts in which 10, 20,
//    40, ... players at once each send five lines of 1,000 characters (the most the flood rule
//    lets through): how many such players a burst may have while every client keeps every line.
// Each client sends at most five lines, so the flood rule never mutes one.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ClientPool.h"
#include "ServerChild.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"
#include "services/server/Storage.h"
#include "tools/LoadFigures.h"

namespace {

using chatload::ClientPool;
using Clock = ClientPool::Clock;

constexpr const char* kUsage =
    "usage: chat-load [--clients N] [--messages N] [--burst N] [--idle N] [--server-cpus LIST]\n"
    "                 [--client-cpus LIST] [--threads N] [--server-bin PATH]\n"
    "       chat-load --help | -h\n"
    "  runs a chat server on --server-cpus (default 0,1) and, from --client-cpus (default 2-9):\n"
    "  --clients N      clients that take turns sending a line to all (default 1000)\n"
    "  --messages N     lines sent one at a time, for the delivery time's p50 and p99 (default 300)\n"
    "  --burst N        lines every client sends at once, at most 4 (default 4)\n"
    "  --idle N         silent clients, for the memory per idle connection (default 10000)\n"
    "  --threads N      client threads (default 4)\n"
    "  --server-bin P   the bacteria-server to run (default the one beside chat-load)\n";

struct Options {
    int clients = 1000, messages = 300, burst = 4, idle = 10000, threads = 4;
    std::string serverCpus = "0,1", clientCpus = "2-9", serverBin;
    bool help = false;
};

struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

int Count(const std::string& flag, const std::string& value) {
    try {
        std::size_t used = 0;
        const int count = std::stoi(value, &used);
        if (used == value.size() && count > 0) return count;
    } catch (const std::exception&) {
    }
    throw UsageError(flag + ": a whole number above 0");
}

Options Parse(int argc, char** argv) {
    Options options;
    options.serverBin = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bacteria-server").string();
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 >= argc) throw UsageError(flag + " needs a value");
        const std::string value = argv[i + 1];
        if (flag == "--clients") options.clients = Count(flag, value);
        else if (flag == "--messages") options.messages = Count(flag, value);
        else if (flag == "--burst") options.burst = Count(flag, value);
        else if (flag == "--idle") options.idle = Count(flag, value);
        else if (flag == "--threads") options.threads = Count(flag, value);
        else if (flag == "--server-cpus") options.serverCpus = value;
        else if (flag == "--client-cpus") options.clientCpus = value;
        else if (flag == "--server-bin") options.serverBin = value;
        else throw UsageError("unknown option " + flag);
    }
    options.messages = std::min(options.messages, options.clients);
    options.burst = std::min(options.burst, 4);
    return options;
}

// "2-9" or "2,3,5" into the calling process's CPU set.
void PinTo(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string part = list.substr(at, end - at);
        const std::size_t dash = part.find('-');
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
        at = end + 1;
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

int RaiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<int>(limit.rlim_cur);
}

std::string PlayerId(int index) {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", static_cast<unsigned>(index) + 0x10000000u);
    return id;
}

void MakeAccounts(const std::string& dataDir, int count) {
    auto db = services::server::OpenStorage(dataDir, "", 1);
    db->InTransaction([&](soci::session& sql) {
        const long long now = services::NowSeconds();
        for (int i = 0; i < count; ++i) {
            const std::string id = PlayerId(i), name = "Player " + std::to_string(i);
            sql << "INSERT INTO accounts (player_id, display_name, created_at, last_login_at) VALUES (:p, :n, :c, :l)",
                soci::use(id), soci::use(name), soci::use(now), soci::use(now);
        }
    });
}

using bacteria_tools::Percentile;

std::string Line(int number) { return "[2:x:y:m" + std::to_string(number) + "]"; }

constexpr int kBurstLines = 5;

std::string LongLine(std::size_t number) {
    std::string text = "m" + std::to_string(number) + " ";
    return "[2:x:y:" + text + std::string(1000 - text.size(), 'x') + "]";
}

void Bursts(const chatload::ServerChild& server, const Options& options,
            const std::function<std::string(int)>& authLine) {
    std::size_t lines = 0;
    for (int players = 10, used = 0; used + players <= options.clients; used += players, players *= 2)
        lines += static_cast<std::size_t>(players * kBurstLines);
    ClientPool pool(server.port(), options.threads, std::max<std::size_t>(lines, 1));
    if (!pool.Connect(options.clients, authLine, std::chrono::seconds(120)))
        throw std::runtime_error("the burst's clients were not all admitted");
    std::printf("bursts to %d clients that all read, each sender five lines of 1,000 characters:\n", options.clients);
    std::size_t next = 0;
    int kept = 0;
    for (int players = 10, used = 0; used + players <= options.clients; used += players, players *= 2) {
        const std::size_t first = next;
        const auto start = Clock::now();
        for (int p = used; p < used + players; ++p) {
            std::string burst;
            for (int l = 0; l < kBurstLines; ++l) burst += LongLine(next++);
            pool.Send(p, burst);
        }
        bool all = true;
        Clock::time_point last = start;
        for (std::size_t n = first; n < next && all; ++n) {
            Clock::time_point delivered;
            all = pool.WaitDelivered(n, delivered, std::chrono::seconds(30));
            last = std::max(last, delivered);
        }
        all = all && pool.closed() == 0;
        std::printf("  %4d players, %6.0f KB at once: %s in %.2f s\n", players,
                    static_cast<double>(players) * kBurstLines * 1007 / 1000, all ? "every line to every client" : "LINES LOST",
                    std::chrono::duration<double>(last - start).count());
        std::fflush(stdout);
        if (!all) break;
        kept = players;
        // The next round's senders are fresh players; the queues drain first.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::printf("  every client kept every line with up to %d players bursting at once (%d closed)\n", kept, pool.closed());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "chat-load: %s\n%s", error.what(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        services::SetLogLevel(services::LogLevel::Warning);
        const int files = RaiseFileLimit();
        // This process holds one descriptor per client; the server one per connection, in its own process.
        const int idle = std::min(options.idle, files - 100);
        char pattern[] = "/tmp/bacteria-chat-load-XXXXXX";
        const std::string dir = mkdtemp(pattern);
        MakeAccounts(dir, std::max(options.clients, idle));
        const std::string key = services::LoadOrCreateTokenKey(dir);
        const auto authLine = [&](int index) {
            const std::string id = PlayerId(index);
            return "[6:" + id + ":" +
                   services::SignPlayerToken(key, {"chat", id, services::NowSeconds() + 3600}) + "]";
        };
        std::printf("chat server on CPUs %s, %d client threads on CPUs %s; file limit %d\n", options.serverCpus.c_str(),
                    options.threads, options.clientCpus.c_str(), files);
        std::fflush(stdout);
        auto server = std::make_unique<chatload::ServerChild>(options.serverBin, dir, options.serverCpus);
        PinTo(options.clientCpus);

        const std::size_t totalLines = static_cast<std::size_t>(options.messages + options.clients * options.burst);
        {
            ClientPool pool(server->port(), options.threads, totalLines);
            if (!pool.Connect(options.clients, authLine, std::chrono::seconds(120)))
                throw std::runtime_error("the clients were not all admitted");
            std::vector<double> latencies;
            for (int m = 0; m < options.messages; ++m) {
                const auto sent = Clock::now();
                pool.Send(m, Line(m));
                Clock::time_point delivered;
                if (!pool.WaitDelivered(static_cast<std::size_t>(m), delivered, std::chrono::seconds(30)))
                    throw std::runtime_error("message " + std::to_string(m) + " did not reach every client");
                latencies.push_back(std::chrono::duration<double, std::milli>(delivered - sent).count());
            }
            std::printf("one message to all %d clients: p50 %.2f ms, p99 %.2f ms (%d messages)\n", options.clients,
                        Percentile(latencies, 0.5), Percentile(latencies, 0.99), options.messages);

            const double cpuBefore = server->CpuSeconds();
            const auto start = Clock::now();
            for (int c = 0; c < options.clients; ++c) {
                std::string lines;
                for (int b = 0; b < options.burst; ++b) lines += Line(options.messages + c * options.burst + b);
                pool.Send(c, lines);
            }
            Clock::time_point last = start;
            for (std::size_t n = static_cast<std::size_t>(options.messages); n < totalLines; ++n) {
                Clock::time_point delivered;
                if (!pool.WaitDelivered(n, delivered, std::chrono::seconds(60)))
                    throw std::runtime_error("a line of the burst did not reach every client");
                last = std::max(last, delivered);
            }
            const double seconds = std::chrono::duration<double>(last - start).count();
            const double lines = static_cast<double>(options.clients) * options.burst;
            const double deliveries = lines * options.clients;
            std::printf("burst of %.0f lines to %d clients: %.2f s, %.0f lines in and %.0f deliveries out per second, "
                        "server CPU %.2f us per delivery\n",
                        lines, options.clients, seconds, lines / seconds, deliveries / seconds,
                        (server->CpuSeconds() - cpuBefore) * 1e6 / deliveries);
        }

        // A fresh server for the memory, so that what the burst's queues left in its heap does not
        // count; it has the history of the burst to send every newcomer.
        server.reset();
        server = std::make_unique<chatload::ServerChild>(options.serverBin, dir, options.serverCpus);
        const long long before = server->ResidentBytes();
        {
            ClientPool pool(server->port(), options.threads, 1);
            for (int done = 0; done < idle;) {
                const int batch = std::min(500, idle - done);
                if (!pool.Connect(batch, authLine, std::chrono::seconds(120)))
                    throw std::runtime_error("the idle clients were not all admitted");
                done += batch;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const long long after = server->ResidentBytes();
            std::printf("%d idle connections%s: server resident memory %.1f MiB -> %.1f MiB, %.0f bytes per connection\n",
                        idle, idle < options.idle ? " (as many as the file limit allows)" : "",
                        static_cast<double>(before) / (1 << 20), static_cast<double>(after) / (1 << 20),
                        static_cast<double>(after - before) / idle);
        }
        server.reset();
        server = std::make_unique<chatload::ServerChild>(options.serverBin, dir, options.serverCpus);
        Bursts(*server, options, authLine);
        server.reset();
        std::filesystem::remove_all(dir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "chat-load: %s\n", error.what());
        return 1;
    }
    return 0;
}
