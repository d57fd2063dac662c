#pragma once
// The bacteria binary run as a player or a test driver runs it: to its end
// with a script file, or with its commands fed through standard input while
// it runs. Every wait here has a time limit; a game still running at the end
// is killed.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tessil::Testing {

struct GameRun {
    int exitCode = -1;  // 128 + signal when killed
    std::string out, err;
};

// Runs BACTERIA_GAME_BIN with args in folder; killed after limit.
GameRun RunGameBinary(const std::vector<std::string>& args, const std::string& folder,
                      std::chrono::seconds limit = std::chrono::seconds(120));

class GameProcess {
public:
    // Starts it with args (its standard error to errPath); commands go to its standard input.
    GameProcess(const std::vector<std::string>& args, const std::string& folder, const std::string& errPath);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void Send(const std::string& line);
    // The next line of its standard output, or none when none came within limit.
    std::optional<std::string> ReadLine(std::chrono::seconds limit);
    // Sends the commands and then "state", and reads the state line they lead to; null when none
    // came within limit or it is not JSON.
    nlohmann::json StateAfter(const std::vector<std::string>& commands,
                              std::chrono::seconds limit = std::chrono::seconds(60));
    // Closes its input and waits for its exit code; killed after limit.
    int Finish(std::chrono::seconds limit);
    // Stops it at once, as a phone stops an app: no chance to save or say goodbye.
    void Kill();

private:
    int pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffered_;
};

}  // namespace Tessil::Testing
