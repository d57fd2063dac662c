/*
 * Starts the game binary with posix_spawn and collects what it prints and how it ends.
 * RunGameBinary runs it to its end with its output in files, while GameProcess keeps two pipes:
 * Send writes commands to in_ and ReadLine takes lines from out_. Finish and Kill both close the
 * input, reap the child and set pid_ and in_ back to -1, so the destructor after them does not
 * signal a pid the system may have given to another process. out_ stays open until the destructor.
 */
#include "game/Network/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "Process.h"

extern char** environ;

namespace Tessil::Testing {

namespace {

using services::testing::Argv;
using services::testing::ExitCode;
using services::testing::ReadFile;

// The exit code, or the one of a kill once limit has passed.
int WaitOrKill(int pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs; once it has ended, the same call
    // reaps it and fills status.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The kill alone leaves a zombie and status at 0. This blocking wait reaps the child
            // and records the signal, so SIGKILL comes out as 128 + 9 = 137.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ExitCode(status);
}

std::vector<std::string> Words(const std::vector<std::string>& args) {
    // posix_spawn does not search PATH, so the first word must be the path of the binary; it also
    // serves as argv[0].
    std::vector<std::string> words = {BACTERIA_GAME_BIN};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

}  // namespace

GameRun RunGameBinary(const std::vector<std::string>& args, const std::string& folder, std::chrono::seconds limit) {
    std::vector<std::string> words = Words(args);
    const std::string outPath = folder + "/game.out", errPath = folder + "/game.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto argv = Argv(words);
    GameRun run;
    pid_t pid = -1;
    // When the spawn fails there is no child to wait for, and exitCode keeps its -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) run.exitCode = WaitOrKill(pid, limit);
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::string&, const std::string& errPath) {
    std::vector<std::string> words = Words(args);
    int input[2], output[2];
    if (pipe(input) != 0) return;
    if (pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The child must not hold the write end of its own input, or it would never see end of file
    // when Finish closes in_.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto argv = Argv(words);
    pid_t pid = -1;
    // After a failed spawn pid_ stays -1. The pid_ > 0 checks elsewhere matter because kill with
    // -1 signals every process it may reach.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies of these two ends. Keeping output[1] open here would stop
    // ReadLine from seeing the end of the output when the game exits.
    close(input[0]);
    close(output[1]);
    in_ = input[1];
    out_ = output[0];
    // A game that is gone must not take the test with it through SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

GameProcess::~GameProcess() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

void GameProcess::Send(const std::string& line) {
    const std::string text = line + "\n";
    if (in_ >= 0) [[maybe_unused]] const ssize_t written = write(in_, text.data(), text.size());
}

std::optional<std::string> GameProcess::ReadLine(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // One read can bring several lines: "a\nb\nc" returns "a" now, "b" on the next call
        // without polling, and "c" waits for its newline.
        if (const size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        // The limit covers the whole call, so output that trickles in without a newline does not
        // extend it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

int GameProcess::Finish(std::chrono::seconds limit) {
    if (in_ >= 0) close(in_);
    in_ = -1;
    const int code = pid_ > 0 ? WaitOrKill(pid_, limit) : -1;
    pid_ = -1;
    return code;
}

}  // namespace Tessil::Testing

namespace Tessil::Testing {

void GameProcess::Kill() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

nlohmann::json GameProcess::StateAfter(const std::vector<std::string>& commands, std::chrono::seconds limit) {
    for (const std::string& command : commands) Send(command);
    Send("state");
    // Takes the next unread line, whichever command printed it, so earlier output must be read
    // first. The limit covers the commands' run time too, since Send does not wait for them.
    const std::optional<std::string> line = ReadLine(limit);
    return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
}

}  // namespace Tessil::Testing
