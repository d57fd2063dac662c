/*
 * Starts the server binary as a child process and collects what it prints and how it ends. One
 * path runs it to completion with both outputs sent to temporary files; the other keeps it running
 * and reads its standard output line by line through a pipe. In the second, pid_ marks a child
 * still to be reaped: Stop and Kill wait for it and reset pid_, after which further reads and
 * stops return at once.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace services::testing {


// Files rather than pipes take the output, so the child can print any amount while this waits in
// waitpid, with nobody reading. When the spawn fails, exitCode stays -1.
Finished RunServerBinary(const std::vector<std::string>& args) {
    std::vector<std::string> words = {BACTERIA_SERVER_BIN};
    words.insert(words.end(), args.begin(), args.end());
    char outPath[] = "/tmp/bacteria-out-XXXXXX";
    char errPath[] = "/tmp/bacteria-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    auto argv = Argv(words);
    Finished finished;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        finished.exitCode = ExitCode(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    finished.out = ReadFile(outPath);
    finished.err = ReadFile(errPath);
    unlink(outPath);
    unlink(errPath);
    return finished;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& stderrPath) {
    std::vector<std::string> words = {BACTERIA_SERVER_BIN};
    words.insert(words.end(), args.begin(), args.end());
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto argv = Argv(words);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or the pipe would never report its end after the
    // child exits and NextLine would wait out its whole limit.
    close(pipeFds[1]);
    out_ = pipeFds[0];

    firstLine_ = NextLine();
}

std::string ServerProcess::NextLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{out_, POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop check the deadline again even when nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        // Reading one byte at a time leaves everything after the newline in the pipe for the next
        // call. At the end of the output, a last line without a newline is still returned.
        if (read(out_, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return ExitCode(status);
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

ServerProcess::~ServerProcess() {
    Stop();
    if (out_ >= 0) close(out_);
}

}  // namespace services::testing
