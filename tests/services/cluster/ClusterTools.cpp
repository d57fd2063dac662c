#include "cluster/ClusterTools.h"

#include "Process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace services::testing {

namespace {

std::string TemporaryFolder(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

void StopChild(int& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

bool RedisAnswers(const std::string& socket) {
    const timeval timeout{1, 0};
    redisContext* context = redisConnectUnixWithTimeout(socket.c_str(), timeout);
    bool answered = false;
    if (context && !context->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(context, "PING"));
        answered = reply && reply->type == REDIS_REPLY_STATUS;
        if (reply) freeReplyObject(reply);
    }
    if (context) redisFree(context);
    return answered;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

RedisProcess::RedisProcess() {
    const auto program = FindProgram("redis-server");
    if (!program) {
        problem_ = "redis-server is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    program_ = *program;
    dir_ = TemporaryFolder("bacteria-redis");
    socket_ = dir_ + "/redis.sock";
    if (!Start()) problem_ = "redis-server did not start; see " + dir_ + "/redis.log";
}

bool RedisProcess::Start() {
    if (pid_ > 0) return true;
    // No TCP port, no snapshots: the test's data is thrown away.
    std::vector<std::string> words = {program_,   "--port", "0",          "--unixsocket", socket_,
                                      "--dir",    dir_,     "--save",     "",             "--appendonly",
                                      "no",       "--logfile", dir_ + "/redis.log"};
    auto argv = Argv(words);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (RedisAnswers(socket_)) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::yield();
    }
    return false;
}

void RedisProcess::Stop() { StopChild(pid_); }

RedisProcess::~RedisProcess() {
    Stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

HaproxyProcess::HaproxyProcess(const std::vector<Frontend>& frontends) {
    const auto program = FindProgram("haproxy");
    if (!program) {
        problem_ = "haproxy is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    dir_ = TemporaryFolder("bacteria-haproxy");
    std::vector<int> sockets;
    std::ostringstream config;
    // Timeouts long enough for the chat's idle connections, short enough for a dead server.
    config << "global\n  maxconn 4096\n"
           << "defaults\n  timeout connect 5s\n  timeout client 1h\n  timeout server 1h\n";
    for (std::size_t i = 0; i < frontends.size(); ++i) {
        // Close-on-exec, and above the descriptors the child gets them as, so the dup2s of the
        // spawn never overwrite one another and no other child inherits them.
        const int low = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int fd = low < 0 ? -1 : fcntl(low, F_DUPFD_CLOEXEC, 100);
        if (low >= 0) close(low);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 128) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            problem_ = "cannot bind a loopback socket for haproxy";
            for (const int each : sockets) close(each);
            if (fd >= 0) close(fd);
            return;
        }
        sockets.push_back(fd);
        ports_.push_back(ntohs(address.sin_port));
        // The child sees the listening sockets as descriptors 3, 4, ...
        const Frontend& frontend = frontends[i];
        config << "frontend " << frontend.name << "\n  mode " << frontend.mode << "\n  bind fd@" << 3 + i
               << "\n  default_backend " << frontend.name << "_nodes\n"
               << "backend " << frontend.name << "_nodes\n  mode " << frontend.mode << "\n  balance roundrobin\n";
        for (std::size_t s = 0; s < frontend.serverPorts.size(); ++s)
            config << "  server node" << s << " 127.0.0.1:" << frontend.serverPorts[s] << "\n";
    }
    const std::string configPath = dir_ + "/haproxy.cfg";
    std::ofstream(configPath) << config.str();
    std::vector<std::string> words = {*program, "-db", "-f", configPath};
    auto argv = Argv(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (std::size_t i = 0; i < sockets.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, sockets[i], static_cast<int>(3 + i));
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/haproxy.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    else problem_ = "haproxy did not start";
    posix_spawn_file_actions_destroy(&actions);
    // haproxy holds the sockets now; connections queue in their backlog until it serves them.
    for (const int fd : sockets) close(fd);
}

HaproxyProcess::~HaproxyProcess() {
    StopChild(pid_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

}  // namespace services::testing
