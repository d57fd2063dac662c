#pragma once
// The command file that drives the game from outside, one command a line:
//   wait SECONDS   let the game run (60 frames a second, manual clock)
//   tap X Y        a touch at canvas pixels, through the real pointer path
//   cell X,Y       a tap on the middle of that board cell
//   press PATH     a tap on the middle of the one active button (or toggle, slider...) named by PATH:
//                  its object's name, after the names of any of its ancestors, e.g. DialogPause/btnHome;
//                  one whose middle is off the screen is an error
//   until SCREEN S let the game run until SCREEN is the current screen, at most S seconds
//   wait-state FIELD VALUE S
//                  let the game run until the state line's FIELD equals VALUE, at most S seconds.
//                  VALUE is read as JSON when it is JSON text (true, 3, "Red", null, [..]) and as
//                  a string otherwise, so turn Red and turn "Red" say the same; it may hold spaces
//   monkey N SEED  N random taps anywhere on the screen, with a back key or a pause now and then,
//                  the same for the same SEED: a player who presses everything
//   key K          a key: escape (the back key; "back" says the same), enter or backspace
//   type TEXT      the words of TEXT, one space between them, typed on the keyboard: they reach the
//                  text field that has the focus (tap or press it first), as a player's typing does
//   profile ID     open the profile of the player with back-end id ID, as a tap on a name does
//   battle ID      send the friend ID an invitation to a friendly battle
//   screenshot P   write the last frame to the PNG file P
//   state          print one JSON line describing the match, the current screen and the open dialogs
//   quit           stop (the end of the file stops too)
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

ScriptParseResult ParseScript(std::string_view text);

// One line of a script read as it arrives (from standard input); lineNo is its number. None for a
// blank line or a comment; error is set for a bad line.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNo, std::string& error);

}  // namespace Tessil::App
