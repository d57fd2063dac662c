/*
 * Turns script text into ScriptCommand values; it runs none of them. A line is split into words,
 * the first word selects an entry in one static table, and that entry's parser checks the
 * arguments and fills the command. ParseScript reads a whole text and stops at the first bad line,
 * while ParseScriptLine takes one line at a time. Both skip blank lines and comments before the
 * table lookup, which needs at least one word.
 */
#include "App/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Tessil::App {

namespace {

// Succeeds only if the number takes up the whole text: "12" passes, while "12px", "+5" and an
// empty word fail. A failed parse may still have written to out, as "12px" stores 12, so use out
// only after true.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Splits on any whitespace, so runs of spaces vanish and a carriage return at the line's end is
// dropped. Quotes do not group words, so an argument that must be a single word, such as a path,
// cannot hold a space.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

using K = ScriptCommand::Kind;
using WordList = std::vector<std::string>;

// The command's own name is w[0], so n arguments make n + 1 words. Parsers test this before they
// touch w[1] or w[2], which might not exist otherwise.
bool Arity(const WordList& w, size_t n) { return w.size() == n + 1; }

// Both ends of the range are allowed. from_chars also reads "inf" and "nan", which the finite test
// turns away.
bool ParseSeconds(std::string_view text, double& seconds) {
    return ParseNumber(text, seconds) && std::isfinite(seconds) && seconds >= 0 && seconds <= 3600;
}

// Every command of a script: its parser, and the words the game's --help shows for it. One
// table, so the help cannot leave a command out.
const std::vector<ScriptVerb>& Verbs() {
    // Built on the first call and shared by the parser and the help. A parser answers nullopt for
    // success and an error text for failure. It may leave the command half filled on failure,
    // which is harmless because both callers then drop it.
    static const std::vector<ScriptVerb> verbs = {
        {"wait", "SECONDS", "let the game run (60 frames a second, manual clock)",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Wait;
             if (!Arity(w, 1) || !ParseSeconds(w[1], c.seconds)) return "wait needs SECONDS from 0 to 3600";
             return std::nullopt;
         }},
        {"tap", "X Y", "a touch at canvas pixels, through the real pointer path",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Tap;
             if (!Arity(w, 2) || !ParseNumber(w[1], c.x) || !ParseNumber(w[2], c.y)) return "tap needs X Y in canvas pixels";
             return std::nullopt;
         }},
        {"cell", "X,Y", "a tap on the middle of that board cell",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Cell;
             // npos stands for a wrong word count as well as a missing comma. For "3,4" the comma
             // is at 1, giving "3" and "4"; "3, 4" fails as two words, and "3,4,5" fails because
             // "4,5" is not a whole number.
             const size_t comma = Arity(w, 1) ? w[1].find(',') : std::string::npos;
             if (comma == std::string::npos || !ParseNumber(std::string_view(w[1]).substr(0, comma), c.cellX) ||
                 !ParseNumber(std::string_view(w[1]).substr(comma + 1), c.cellY))
                 return "cell needs X,Y";
             return std::nullopt;
         }},
        {"press", "PATH", "a tap on the one active button named by PATH, e.g. DialogPause/btnHome",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Press;
             if (!Arity(w, 1)) return "press needs a button's PATH";
             c.text = w[1];
             return std::nullopt;
         }},
        {"until", "SCREEN SECONDS", "let the game run until SCREEN is the current screen, at most SECONDS",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Until;
             // The screen name is kept as written; it is not checked against known screens here.
             if (!Arity(w, 2) || !ParseSeconds(w[2], c.seconds)) return "until needs SCREEN and SECONDS from 0 to 3600";
             c.text = w[1];
             return std::nullopt;
         }},
        {"wait-state", "FIELD VALUE SECONDS", "let the game run until the state line's FIELD is VALUE, at most SECONDS",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::WaitState;
             // VALUE may span several words, so this asks for a minimum of four words instead of
             // an exact count, and the last one is the time.
             if (w.size() < 4 || !ParseSeconds(w.back(), c.seconds))
                 return "wait-state needs FIELD, VALUE and SECONDS from 0 to 3600";
             c.text = w[1];
             // Joins the words between FIELD and the time with single spaces. In "wait-state f a b
             // 5", i takes 2 and 3, so the value is "a b".
             for (size_t i = 2; i + 1 < w.size(); ++i) c.value += (c.value.empty() ? "" : " ") + w[i];
             return std::nullopt;
         }},
        {"monkey", "COUNT SEED", "COUNT random taps, back keys and pauses, the same for the same SEED",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Monkey;
             // A count of 0 is valid. The seed is unsigned, so "-1" is refused instead of wrapping
             // round.
             if (!Arity(w, 2) || !ParseNumber(w[1], c.count) || c.count < 0 || c.count > 1000000 ||
                 !ParseNumber(w[2], c.seed))
                 return "monkey needs COUNT (0 to 1000000) and SEED";
             return std::nullopt;
         }},
        {"key", "escape|enter|backspace", "a key; escape is the phone's back key",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Key;
             if (!Arity(w, 1) || (w[1] != "escape" && w[1] != "enter" && w[1] != "backspace"))
                 return "key needs one of: escape, enter, backspace";
             c.text = w[1];
             return std::nullopt;
         }},
        {"type", "TEXT", "the words of TEXT typed on the keyboard, into the focused text field",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Type;
             if (w.size() < 2) return "type needs the TEXT to type";
             // Appends to c.text, so the command must arrive with empty text. A # among the words
             // is typed like any other character, since only the start of a line marks a comment.
             for (size_t i = 1; i < w.size(); ++i) c.text += (i > 1 ? " " : "") + w[i];
             return std::nullopt;
         }},
        {"back", "", "the phone's back key (as key escape)",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Key;  // the phone's back key arrives as Escape
             if (!Arity(w, 0)) return "back takes no arguments";
             // Gives the same command as "key escape", so back needs no Kind of its own.
             c.text = "escape";
             return std::nullopt;
         }},
        {"screenshot", "PATH", "write the last frame to the PNG file PATH",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Screenshot;
             if (!Arity(w, 1)) return "screenshot needs a PATH";
             c.text = w[1];
             return std::nullopt;
         }},
        {"state", "", "print one JSON line: the match, the current screen and the open dialogs",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::State;
             if (!Arity(w, 0)) return "state takes no arguments";
             return std::nullopt;
         }},
        {"quit", "", "stop (the end of the script stops too)",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Quit;
             if (!Arity(w, 0)) return "quit takes no arguments";
             return std::nullopt;
         }},
        // Friends and profiles: the other player is named by the back-end id.
        {"profile", "ID", "open the profile of the player with back-end id ID",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Profile;
             if (!Arity(w, 1)) return "profile needs a player ID";
             // The id stays text and its form is not checked here.
             c.text = w[1];
             return std::nullopt;
         }},
        {"battle", "ID", "invite the friend ID to a friendly battle",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Battle;
             if (!Arity(w, 1)) return "battle needs a player ID";
             c.text = w[1];
             return std::nullopt;
         }},
        // The social-network link: the player comes back to the game (from the browser).
        {"focus", "", "the game's window gets the focus back, as after the social network's page",
         [](const WordList& w, ScriptCommand& c) -> std::optional<std::string> {
             c.kind = K::Focus;
             if (!Arity(w, 0)) return "focus takes no arguments";
             return std::nullopt;
         }},
    };
    return verbs;
}

// Needs at least one word. Names must match exactly, including case, and the first match wins, so
// a second entry with the same name would never be reached.
std::optional<std::string> ParseLine(const WordList& w, ScriptCommand& c) {
    for (const ScriptVerb& verb : Verbs())
        if (w[0] == verb.name) return verb.parse(w, c);
    return "unknown command: " + w[0];
}

}  // namespace

const std::vector<ScriptVerb>& ScriptVerbs() { return Verbs(); }

std::string ScriptCommandsHelp() {
    std::string help;
    for (const ScriptVerb& verb : Verbs()) {
        std::string left = "  " + std::string(verb.name) + (*verb.arguments ? " " : "") + verb.arguments;
        // Meanings start at column 30. "  wait SECONDS" has 14 characters and gets 16 spaces; the
        // wait-state entry has 32, so its meaning moves to the next line. A left part of exactly
        // 30 wraps too, as no gap would remain.
        left += left.size() < 30 ? std::string(30 - left.size(), ' ') : "\n" + std::string(30, ' ');
        help += left + verb.meaning + "\n";
    }
    return help;
}

std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNo, std::string& error) {
    // Clearing first lets the caller tell the two empty results apart: an empty error means a line
    // to skip, a filled one a bad line.
    error.clear();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = Words(line);
    // Words are never empty, so reading the first character is valid. Spaces before the # do not
    // matter.
    if (words.empty() || words[0][0] == '#') return std::nullopt;
    ScriptCommand command;
    command.line = lineNo;
    if (auto why = ParseLine(words, command)) {
        error = *why;
        return std::nullopt;
    }
    return command;
}

ScriptParseResult ParseScript(std::string_view text) {
    ScriptParseResult result;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // Without another newline, find gives npos, the largest size_t, so min picks the end of
        // the text and the last line is still read.
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so errorLine is the line's place in
        // the text, starting at 1.
        ++lineNo;
        const auto words = Words(line);
        if (words.empty() || words[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        // A fresh command for each line, because some parsers append to its strings.
        ScriptCommand command;
        command.line = lineNo;
        if (auto error = ParseLine(words, command)) {
            // The commands before the bad line stay in the result, so callers must look at
            // errorLine before using them.
            result.errorLine = lineNo;
            result.error = *error;
            return result;
        }
        result.commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    return result;
}

}  // namespace Tessil::App
