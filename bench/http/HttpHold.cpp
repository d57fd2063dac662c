// What the back-end's HTTP server holds while it still answers: many silent or
// trickling connections (spread over many loopback addresses, and from one
// address, which the cap per address stops), and 10,000 idle kept-alive
// connections. For each load it prints the connections the server still holds
// and the latency of fresh sign-ins from another address meanwhile.
//
//   bench-http [--steps 1000,2000,...] [--keepalive N]
//
// The server runs in a child process on its own descriptor limit (both raise theirs to the hard
// limit), over SQLite in a temporary folder, with the server's default limits except a 60 s idle
// limit, so that the kept-alive connections outlast the measurement.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchDatabase.h"
#include "bench/common/BenchOptions.h"
#include "services/backend/BackendService.h"
#include "services/backend/Schema.h"
#include "services/common/ServerLog.h"
#include "tools/LoadFigures.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAnswerWaitMs = 10000;
constexpr int kSamples = 20;
constexpr double kTargetMs = 100;
// Source addresses 127.0.0.2 and on, 100 connections each: under the cap of one address.
constexpr int kPerSource = 100;

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

std::string Source(int index) {
    const int host = 2 + index / kPerSource;
    return "127.0." + std::to_string(host / 250) + "." + std::to_string(2 + host % 250);
}

int Connect(int port, const std::string& source) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(port));
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Reads one answer (head and Content-Length body); its status, or 0 when none came.
int ReadAnswer(int fd) {
    std::string got;
    std::size_t headEnd = std::string::npos, length = 0;
    while (true) {
        if (headEnd == std::string::npos && (headEnd = got.find("\r\n\r\n")) != std::string::npos) {
            const auto field = got.find("Content-Length: ");
            length = field < headEnd ? std::strtoul(got.c_str() + field + 16, nullptr, 10) : 0;
        }
        if (headEnd != std::string::npos && got.size() >= headEnd + 4 + length) return std::atoi(got.c_str() + 9);
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, kAnswerWaitMs) <= 0) return 0;
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return 0;
        got.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string SignInRequest(int device) {
    char id[40];
    std::snprintf(id, sizeof id, "httpholddevice%018d", device);
    const std::string body = std::string(R"({"deviceId":")") + id + R"(","createAccount":true})";
    return "POST /api/LoginWithDevice HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Fresh sign-ins, one connection each, from 127.0.0.1: the slowest and the median, in ms.
std::pair<double, double> FreshLatency(int port, int& failures) {
    std::vector<double> ms;
    for (int i = 0; i < kSamples; ++i) {
        const auto start = Clock::now();
        const int fd = Connect(port, "127.0.0.1");
        const bool ok = fd >= 0 && SendAll(fd, SignInRequest(i)) && ReadAnswer(fd) == 200;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!ok) ++failures;
        if (fd >= 0) close(fd);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.back(), ms[ms.size() / 2]};
}

// Connections the server has not closed (nothing to read, or only bytes of an answer).
int StillOpen(const std::vector<int>& fds) {
    int open = 0;
    for (const int fd : fds) {
        if (fd < 0) continue;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 0) == 0) {
            ++open;
            continue;
        }
        char byte;
        if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) ++open;
    }
    return open;
}

void CloseAll(std::vector<int>& fds) {
    for (const int fd : fds)
        if (fd >= 0) close(fd);
    fds.clear();
}

using bacteria_tools::RssKiB;

// Opens count connections; each sends prefix (nothing: silent). From one address, or spread.
std::vector<int> OpenMany(int port, int count, const std::string& prefix, bool oneAddress) {
    std::vector<int> fds;
    fds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int fd = Connect(port, oneAddress ? "127.0.0.2" : Source(i));
        if (fd >= 0 && !prefix.empty()) SendAll(fd, prefix);
        fds.push_back(fd);
    }
    return fds;
}

void Measure(const char* what, int port, int count, const std::string& prefix, bool oneAddress) {
    std::vector<int> fds = OpenMany(port, count, prefix, oneAddress);
    const long opened = std::count_if(fds.begin(), fds.end(), [](int fd) { return fd >= 0; });
    // Trickling ones send a byte more every 100 ms while the fresh clients are measured.
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!prefix.empty() && !done) {
            for (const int fd : fds)
                if (fd >= 0) send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    int failures = 0;
    const auto [slowest, median] = FreshLatency(port, failures);
    done = true;
    trickle.join();
    std::printf("%-28s %6d opened %6ld held %6d   fresh sign-in p50 %6.2f ms  max %7.2f ms  failures %d  %s\n", what, count,
                opened, StillOpen(fds), median, slowest, failures, slowest < kTargetMs && failures == 0 ? "ok" : "OVER");
    std::fflush(stdout);
    CloseAll(fds);
}

void KeepAlive(int port, int serverPid, int count) {
    const long before = RssKiB(serverPid);
    const auto start = Clock::now();
    std::vector<int> fds;
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        const int fd = Connect(port, Source(i));
        fds.push_back(fd);
        if (fd >= 0 && SendAll(fd, SignInRequest(1000000 + i % 1000)) && ReadAnswer(fd) == 200) ++answered;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long after = RssKiB(serverPid);
    int failures = 0;
    const auto [slowest, median] = FreshLatency(port, failures);
    // Every one of them is still alive: a second request on each is answered.
    int again = 0;
    for (const int fd : fds)
        if (fd >= 0 && SendAll(fd, SignInRequest(2000000)) && ReadAnswer(fd) == 200) ++again;
    std::printf("kept-alive connections       %6d answered %6d answered again %6d (%.1f s)   server RSS +%ld KiB (%.1f KiB each)\n",
                count, answered, again, seconds, after - before, count ? double(after - before) / count : 0.0);
    std::printf("  meanwhile fresh sign-in p50 %.2f ms  max %.2f ms  failures %d\n", median, slowest, failures);
    CloseAll(fds);
}

int RunServer(int pipeOut) {
    RaiseDescriptorLimit();
    services::SetLogLevel(services::LogLevel::Error);
    const std::string folder = bench::FreshBenchFolder();
    services::Database db({services::DatabaseKind::Sqlite, folder + "/backend.db"}, 8);
    services::backend::ApplySchema(db);
    services::backend::BackendSettings settings;
    settings.tokenKey = "bench key of at least thirty-two characters";
    services::HttpLimits limits;
    limits.idleLimit = std::chrono::seconds(60);
    services::backend::BackendServer server(db, settings, limits);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the server's threads, which inherit it
    const int port = server.Start("127.0.0.1", 0);
    if (write(pipeOut, &port, sizeof port) != sizeof port) return 1;
    close(pipeOut);
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
    std::filesystem::remove_all(folder);
    return 0;
}

constexpr const char* kUsage =
    "usage: bench-http [--keepalive N] [--steps N,N,...]\n"
    "       bench-http --help | -h\n"
    "Holds N idle kept-alive connections, then silent and trickling ones in the given steps, and\n"
    "times a fresh sign-in at each step against a back-end on SQLite in a child process.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string keepAliveText = "10000";
    std::string stepsText = "1000,2000,4000,8000,12000,16000";
    if (auto code = bench::ParseFlags(argc, argv, kUsage, {{"--keepalive", &keepAliveText}, {"--steps", &stepsText}}))
        return *code;
    const int keepAlive = std::atoi(keepAliveText.c_str());
    std::vector<int> steps;
    for (const char* p = stepsText.c_str(); *p;) {
        steps.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p) ++p;
    }
    // The child blocks SIGTERM before it sends its port, so the parent's SIGTERM is never lost.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        _exit(RunServer(pipeFds[1]));
    }
    close(pipeFds[1]);
    int port = 0;
    if (read(pipeFds[0], &port, sizeof port) != sizeof port || port <= 0) return 1;
    RaiseDescriptorLimit();
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    std::printf("back-end on SQLite, pid %d, port %d, descriptor limit %llu\n", child, port,
                static_cast<unsigned long long>(limit.rlim_cur));
    int failures = 0;
    const auto [idleMax, idleMedian] = FreshLatency(port, failures);
    std::printf("%-28s %6d opened %6d held %6d   fresh sign-in p50 %6.2f ms  max %7.2f ms  failures %d\n", "no load", 0, 0, 0,
                idleMedian, idleMax, failures);
    // First, while the server's heap is fresh, so that its growth is the connections' own.
    if (static_cast<rlim_t>(keepAlive) + 100 <= limit.rlim_cur) KeepAlive(port, child, keepAlive);
    const std::string trickleHead = "POST /api/LoginWithDevice HTTP/1.1\r\nHost: 127.0.0.1\r\nX-";
    Measure("trickling, one address", port, 1000, trickleHead, true);
    for (const int count : steps) {
        if (static_cast<rlim_t>(count) + 100 > limit.rlim_cur) break;
        Measure("silent", port, count, "", false);
        Measure("trickling", port, count, trickleHead, false);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
}
