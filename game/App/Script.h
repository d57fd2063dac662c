#pragma once
// The command file that drives the game from outside, one command a line. The commands, their
// arguments and what each does are the table ScriptVerbs (the game's --help prints it). Beyond
// what fits in a line there:
//   press PATH     PATH is the button's object name after the names of any of its ancestors;
//                  a button whose middle is off the screen is an error
//   wait-state FIELD VALUE S
//                  VALUE is read as JSON when it is JSON text (true, 3, "Red", null, [..]) and as
//                  a string otherwise, so turn Red and turn "Red" say the same; it may hold spaces
//   type TEXT      the words of TEXT, one space between them: they reach the text field that has
//                  the focus (tap or press it first), as a player's typing does
// Blank lines and lines starting with # are skipped. A script file over kMaxScriptBytes, or
// one that is not a regular file, is not run.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessil::App {

inline constexpr size_t kMaxScriptBytes = size_t{1} << 20;

struct ScriptCommand {
    enum class Kind {
        Wait, Tap, Cell, Press, Until, WaitState, Monkey, Key, Type, Screenshot, State, Quit,
        // friends and profiles
        Profile, Battle,
        // the social-network link
        Focus,
    };
    Kind kind = Kind::Quit;
    double seconds = 0;
    float x = 0, y = 0;    // tap: canvas pixels
    int cellX = 0, cellY = 0;
    int count = 0;         // monkey: how many actions
    uint64_t seed = 0;     // monkey
    std::string text;      // key name, typed text, screenshot path, button path, screen name, state field or player id
    std::string value;     // wait-state: the value as written
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::optional<int> errorLine;
    std::string error;
};

// One command of the script language: its first word, the words after it as the help shows
// them, what it does, and its parser (an error text for a malformed line).
struct ScriptVerb {
    const char* name;
    const char* arguments;
    const char* meaning;
    std::optional<std::string> (*parse)(const std::vector<std::string>& words, ScriptCommand& command);
};

// Every command the script reader knows, in the order the help lists them.
const std::vector<ScriptVerb>& ScriptVerbs();
// The commands one a line, with their arguments and meaning, from the same table.
std::string ScriptCommandsHelp();

ScriptParseResult ParseScript(std::string_view text);

// One line of a script read as it arrives (from standard input); lineNo is its number. None for a
// blank line or a comment; error is set for a bad line.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNo, std::string& error);

}  // namespace Tessil::App
