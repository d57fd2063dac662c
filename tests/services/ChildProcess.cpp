// What every runner of a child process in the tests shares (declared in Process.h); apart from
// the server's runner, so the thread-sanitizer tree, which has no server binary, links it too.
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "Process.h"

namespace services::testing {

std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace services::testing
