#pragma once
// Runs the bacteria-server binary as the operator or a host would, for the
// tests of its command line.
#include <string>
#include <vector>

namespace services::testing {

// What every runner of a child process here needs: an argv over words (which must outlive it),
// a file read whole (empty when missing), and a wait status as an exit code (128 + signal when killed).
std::vector<char*> Argv(std::vector<std::string>& words);
std::string ReadFile(const std::string& path);
int ExitCode(int status);

struct Finished {
    int exitCode = -1;
    std::string out, err;
};

// Runs BACTERIA_SERVER_BIN with args to its end.
Finished RunServerBinary(const std::vector<std::string>& args);

// A running bacteria-server; stopped with SIGTERM when destroyed.
class ServerProcess {
public:
    // Starts it with args and waits (up to 30 s) for its first line of output.
    explicit ServerProcess(const std::vector<std::string>& args, const std::string& stderrPath);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& firstLine() const { return firstLine_; }
    // The next line of its output (one line per service it started), waiting up to 30 s; empty at its end.
    std::string NextLine();
    // Sends SIGTERM and returns the exit code.
    int Stop();
    // Ends it with SIGKILL, as a crash would: nothing of it runs after the signal.
    void Kill();

private:
    int pid_ = -1;
    int out_ = -1;
    std::string firstLine_;
};

}  // namespace services::testing
