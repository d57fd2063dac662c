/*
 * Turns the command line into a GameOptions value and holds the help text that describes the same
 * flags. Parsing is one left-to-right pass that starts from the struct's defaults and overwrites a
 * field for each flag met, so a repeated flag keeps its last value. The first bad flag or value
 * ends the pass with a message and no options, so a caller never sees a half-filled result. Flags,
 * accepted values and defaults are spelled out separately in the help, the error messages and the
 * checks, so a change to one has to be carried to the others.
 */
#include "App/GameOptions.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "App/Script.h"
#include "platform/Ads/VideoAds.h"

namespace Tessil::App {

std::string GameUsage() {
    return "usage: bacteria [options]\n"
           "  --map NAME       start on the map with this asset name (e.g. 01_Classic)\n"
           "  --data-dir DIR   keep preferences and saved files in DIR\n"
           "  --assets DIR     look for maps and other assets in DIR first, then in the game's own\n"
           "  --headless       run without a window, rendering off-screen\n"
           "  --script FILE    run FILE's commands headless on a 60 fps manual clock and exit\n"
           "  --size WxH       window size in pixels (default 540x960); wider than 9:16 is pillarboxed\n"
           "  --mode KIND      start at once with a match of this kind: hotseat, ai or tutorial\n"
           "  --ai-level N     the computer's search depth, 1 to 6 (default 2)\n"
           "  --online-map NAME  an online room this run creates is played on NAME, not a random map\n"
           "  --seed S         make the computer's choices repeat from run to run\n"
           "  --lang CODE      use this language for the run: eng rus deu dut esp fra ita jpn chn\n"
           "  --console        show the development console with the game's log\n"
           "  --record-outside log links instead of opening them (always so headless)\n"
           "  --server ADDR    sign in to the back-end at [http[s]://]HOST[:PORT] (port 8780 when none)\n"
           "  --server-ca FILE check an https back-end's certificate against FILE's authorities\n"
           "  --offline        play without any back-end (a window otherwise hosts its own)\n"
           "  --videos WHICH   rewarded videos ready: all (default), none, or PLACEMENT=ready|none|broken,...\n"
           "  --help, -h       print this and exit\n"
           "  --script - reads the commands from standard input as they arrive\n"
           "script commands, one a line (# starts a comment):\n" +
           ScriptCommandsHelp();
}

namespace {

// Splits at the first 'x' and requires each number to use up its whole side, so "540x960" gives
// 540 and 960 while "540x", "x960" and "540x960px" fail. Both sides must lie in 64 to 8192, which
// also rejects negatives. On failure w and h may already be changed.
bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
           b.ptr == text.data() + text.size() && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

}  // namespace

ParseResult ParseGameOptions(const std::vector<std::string>& args) {
    GameOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i onto it, so the loop's own ++i then steps past it.
        // The argument is taken whatever it looks like, which is what lets "--script -" through.
        // It returns false only when nothing follows the flag.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--console") o.console = true;
        else if (a == "--record-outside") o.recordOutside = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--server") {
            std::string why;
            if (!value(o.server)) return {std::nullopt, "--server needs [http[s]://]HOST[:PORT]"};
            // The parsed address is dropped and only the text is kept; ServerAddress() parses it
            // again later, so both must go through the same parser.
            if (!platform::ParseBackendAddress(o.server, &why)) return {std::nullopt, "--server " + o.server + ": " + why};
        } else if (a == "--server-ca") {
            if (!value(o.serverCa)) return {std::nullopt, "--server-ca needs a PEM file"};
        }
        else if (a == "--videos") {
            // Parsed here only to check it; o.videos keeps the raw text.
            if (!value(o.videos) || !platform::VideoAds::ParseSettings(o.videos))
                return {std::nullopt, "--videos needs all, none or PLACEMENT=ready|none|broken,..."};
        }
        else if (a == "--map") { if (!value(o.map)) return {std::nullopt, "--map needs a map name"}; }
        else if (a == "--online-map") { if (!value(o.onlineMap)) return {std::nullopt, "--online-map needs a map name"}; }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return {std::nullopt, "--data-dir needs a folder"}; }
        else if (a == "--assets") { if (!value(o.assetsDir)) return {std::nullopt, "--assets needs a folder"}; }
        else if (a == "--script") {
            if (!value(o.script)) return {std::nullopt, "--script needs a file"};
            // No flag sets headless back to false, so a script implies it wherever it stands on
            // the line.
            o.headless = true;
        } else if (a == "--size") {
            std::string size;
            if (!value(size) || !ParseSize(size, o.width, o.height)) return {std::nullopt, "--size needs WxH, e.g. 540x960"};
        } else if (a == "--mode") {
            if (!value(o.mode) || (o.mode != "hotseat" && o.mode != "ai" && o.mode != "tutorial"))
                return {std::nullopt, "--mode needs hotseat, ai or tutorial"};
        } else if (a == "--ai-level") {
            std::string level;
            if (!value(level)) return {std::nullopt, "--ai-level needs a depth from 1 to 6"};
            auto [ptr, ec] = std::from_chars(level.data(), level.data() + level.size(), o.aiLevel);
            // The ptr test refuses trailing characters: "3" passes, "3x" stops at the x and fails,
            // and "7" parses but is out of range.
            if (ec != std::errc() || ptr != level.data() + level.size() || o.aiLevel < 1 || o.aiLevel > 6)
                return {std::nullopt, "--ai-level needs a depth from 1 to 6"};
            // Tells an explicit "--ai-level 2" from the default, which is also 2.
            o.aiLevelChosen = true;
        } else if (a == "--lang") {
            static const char* const kCodes[] = {"eng", "rus", "deu", "dut", "esp", "fra", "ita", "jpn", "chn"};
            if (!value(o.language) || std::find(std::begin(kCodes), std::end(kCodes), o.language) == std::end(kCodes))
                return {std::nullopt, "--lang needs one of eng, rus, deu, dut, esp, fra, ita, jpn, chn"};
        } else if (a == "--seed") {
            std::string seed;
            if (!value(seed)) return {std::nullopt, "--seed needs a positive whole number"};
            auto [ptr, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
            // The field is unsigned, so from_chars refuses a minus sign, and a number beyond 64
            // bits comes back as an error. Zero is refused because it is the field's value when no
            // seed was given.
            if (ec != std::errc() || ptr != seed.data() + seed.size() || o.seed == 0)
                return {std::nullopt, "--seed needs a positive whole number"};
        } else {
            return {std::nullopt, "unknown option: " + a};
        }
    }
    // Reached with plain defaults when there are no arguments. --help does not stop the loop, so a
    // bad option after it still gives an error instead of this result.
    return {o, {}};
}

}  // namespace Tessil::App
