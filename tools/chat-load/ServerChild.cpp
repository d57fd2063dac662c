/*
 * Runs a chat server as a child process under taskset and measures it from outside. The
 * constructor blocks until the server's first output line names its port, so a finished object has
 * a server that is listening; the destructor stops it and waits for its end. The memory and CPU
 * figures are looked up by the pid kept from the start.
 */
#include "ServerChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>
#include "tools/LoadFigures.h"

extern char** environ;

namespace chatload {

ServerChild::ServerChild(const std::string& serverBinary, const std::string& dataDir, const std::string& cpus) {
    std::vector<std::string> words = {"taskset", "-c", cpus, serverBinary, "--services", "chat", "--data-dir", dataDir,
                                      "--chat-port", "0"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string log = dataDir + "/server.log";
    // Each start in the same dataDir empties the log of the server before it.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "taskset", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that exits early gives end of file below instead
    // of a wait until the deadline.
    close(out[1]);
    if (spawned != 0) throw std::runtime_error("cannot start taskset");
    pid_ = pid;
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        // Waits in steps of 100 ms, so that a silent server still meets the deadline check.
        if (poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        if (read(out[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    close(out[0]);
    const std::string prefix = "chat listening on ";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("the server said \"" + line + "\"; see " + log);
    port_ = std::stoi(line.substr(line.rfind(':') + 1));
}

ServerChild::~ServerChild() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Reaps the child and returns once it is gone, so the next server can start on the same
    // dataDir.
    waitpid(pid_, &status, 0);
}

long long ServerChild::ResidentBytes() const {
    // taskset execs the server in its own process, so the pid is the server's.
    return static_cast<long long>(bacteria_tools::RssKiB(pid_)) * 1024;
}

// Splits after the last parenthesis, since the command name may itself hold spaces or parentheses.
// With utime 180, stime 70 and 100 ticks per second the result is 2.5. The total runs from the
// process's start, so the cost of one phase is the difference of two calls.
double ServerChild::CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);
        if (index == 15) break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace chatload
