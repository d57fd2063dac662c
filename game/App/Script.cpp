/*
 * Reads script text into ScriptCommand values without running them. ParseScriptLine handles one
 * line at a time, for input that arrives piece by piece, and ParseScript handles a whole text.
 * Both split the line with Words, skip blank and comment lines, and hand the rest to ParseLine,
 * which holds the rules for each verb. A bad line yields a message instead of a command.
 */
#include "App/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Tessil::App {

namespace {

// Succeeds only if the whole text is a number, so "", "5s" and " 5" fail. For floating-point types
// from_chars also accepts "inf" and "nan", which is why the checks on SECONDS add isfinite.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Splits on any run of whitespace, which includes the '\r' of a Windows line ending. There is no
// quoting, so a path with a space counts as two words and fails the arity check.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Returns a message on failure and nullopt on success. The caller must pass at least one word and
// a fresh command, because some branches append to its text or value; after a failure the command
// may be half filled.
std::optional<std::string> ParseLine(const std::vector<std::string>& w, ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const std::string& verb = w[0];
    // Counts the words after the verb.
    auto arity = [&](size_t n) { return w.size() == n + 1; };
    if (verb == "wait") {
        c.kind = K::Wait;
        if (!arity(1) || !ParseNumber(w[1], c.seconds) || !std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 3600)
            return "wait needs SECONDS from 0 to 3600";
    } else if (verb == "tap") {
        c.kind = K::Tap;
        if (!arity(2) || !ParseNumber(w[1], c.x) || !ParseNumber(w[2], c.y)) return "tap needs X Y in canvas pixels";
    } else if (verb == "cell") {
        c.kind = K::Cell;
        // A wrong word count is turned into "no comma", so one test covers both mistakes. "3,4"
        // gives 3 and 4; "3,4,5" fails since "4,5" is not one number.
        const size_t comma = arity(1) ? w[1].find(',') : std::string::npos;
        if (comma == std::string::npos || !ParseNumber(std::string_view(w[1]).substr(0, comma), c.cellX) ||
            !ParseNumber(std::string_view(w[1]).substr(comma + 1), c.cellY))
            return "cell needs X,Y";
    } else if (verb == "press") {
        c.kind = K::Press;
        if (!arity(1)) return "press needs a button's PATH";
        c.text = w[1];
    } else if (verb == "until") {
        c.kind = K::Until;
        if (!arity(2) || !ParseNumber(w[2], c.seconds) || !std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 3600)
            return "until needs SCREEN and SECONDS from 0 to 3600";
        c.text = w[1];
    } else if (verb == "wait-state") {
        c.kind = K::WaitState;
        if (w.size() < 4 || !ParseNumber(w.back(), c.seconds) || !std::isfinite(c.seconds) || c.seconds < 0 ||
            c.seconds > 3600)
            return "wait-state needs FIELD, VALUE and SECONDS from 0 to 3600";
        c.text = w[1];
        // VALUE may be several words: the last word is the seconds and all between FIELD and it
        // are joined by single spaces. "wait-state message a b 5" waits on message with the value
        // "a b" and 5 seconds.
        for (size_t i = 2; i + 1 < w.size(); ++i) c.value += (c.value.empty() ? "" : " ") + w[i];
    } else if (verb == "monkey") {
        c.kind = K::Monkey;
        if (!arity(2) || !ParseNumber(w[1], c.count) || c.count < 0 || c.count > 1000000 || !ParseNumber(w[2], c.seed))
            return "monkey needs COUNT (0 to 1000000) and SEED";
    } else if (verb == "key") {
        c.kind = K::Key;
        if (!arity(1) || (w[1] != "escape" && w[1] != "enter" && w[1] != "backspace"))
            return "key needs one of: escape, enter, backspace";
        c.text = w[1];
    } else if (verb == "type") {
        c.kind = K::Type;
        if (w.size() < 2) return "type needs the TEXT to type";
        // The words are rejoined with one space each, so wider gaps in the line are not kept.
        for (size_t i = 1; i < w.size(); ++i) c.text += (i > 1 ? " " : "") + w[i];
    } else if (verb == "back") {
        c.kind = K::Key;  // the phone's back key arrives as Escape
        if (!arity(0)) return "back takes no arguments";
        c.text = "escape";
    } else if (verb == "screenshot") {
        c.kind = K::Screenshot;
        if (!arity(1)) return "screenshot needs a PATH";
        c.text = w[1];
    } else if (verb == "state") {
        c.kind = K::State;
        if (!arity(0)) return "state takes no arguments";
    } else if (verb == "quit") {
        c.kind = K::Quit;
        if (!arity(0)) return "quit takes no arguments";
    } else if (verb == "profile" || verb == "battle") {
        // Friends and profiles: the other player is named by the back-end id.
        c.kind = verb == "profile" ? K::Profile : K::Battle;
        if (!arity(1)) return verb + " needs a player ID";
        c.text = w[1];
    } else if (verb == "focus") {
        // ---- the social-network link: the player comes back to the game (from the browser)
        c.kind = K::Focus;
        if (!arity(0)) return "focus takes no arguments";
    } else {
        return "unknown command: " + verb;
    }
    return std::nullopt;
}

}  // namespace

// An empty result has two meanings, told apart by error: empty for a blank or comment line, filled
// for a bad one.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNo, std::string& error) {
    error.clear();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = Words(line);
    // The '#' counts only at the start of the first word; later in a line it is an ordinary word,
    // as in "type a # b".
    if (words.empty() || words[0][0] == '#') return std::nullopt;
    ScriptCommand command;
    command.line = lineNo;
    if (auto why = ParseLine(words, command)) {
        error = *why;
        return std::nullopt;
    }
    return command;
}

// Stops at the first bad line and reports its number, counted from 1 with blank and comment lines
// included. The commands read before it stay in the result.
ScriptParseResult ParseScript(std::string_view text) {
    ScriptParseResult result;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // With no further newline, find gives npos and min turns it into the text's end, so a last
        // line without a newline is still read.
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const auto words = Words(line);
        if (words.empty() || words[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand command;
        command.line = lineNo;
        if (auto error = ParseLine(words, command)) {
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
