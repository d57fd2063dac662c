/*
 * Turns a command line into one of three jobs and an exit code. Run answers help requests first,
 * then picks a command function by the first argument; that function sorts the rest into flags,
 * checks the values and hands them to the perft count, the game's search or the benchmark. The
 * helpers report trouble as an optional complaint, where an empty one means success, and the
 * command function prints it and returns the usage exit code. Results go to out and complaints to
 * err, so the two can be captured apart.
 */
#include "bacteria-ai/Cli.h"

#include <charconv>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "Modules/AI/Brain.h"
#include "Utils/Random.h"
#include "bacteria-ai/Bench.h"
#include "bacteria-ai/MapFile.h"
#include "bacteria-ai/Perft.h"
#include "engine/Threading/ThreadPool.h"

namespace bacteria_ai {

namespace {

using Tessil::Modules::AI::Brain;
using Tessil::Modules::AI::Decision;

// Flags of one command: "--name value" pairs and bare switches.
struct Flags {
    // Keys keep their leading dashes, as in "--map". A flag given twice keeps its last value.
    std::map<std::string, std::string> values;
    std::set<std::string> switches;
};

// Fills flags, or answers the one-line complaint.
std::optional<std::string> ParseFlags(const std::vector<std::string>& args, const std::set<std::string>& valued,
                                      const std::set<std::string>& bare, Flags& flags) {
    // Starts at 1 because args[0] is the command's own name, which Run has already matched.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (bare.count(arg)) {
            flags.switches.insert(arg);
        } else if (valued.count(arg)) {
            // The next word is taken as the value whatever it looks like: "--seed --text" stores
            // "--text" as the seed and leaves the switch unset, and the number check refuses it
            // later. Advancing i keeps the value from being read as a flag of its own.
            if (i + 1 >= args.size()) return arg + " needs a value";
            flags.values[arg] = args[++i];
        } else {
            return "unknown argument \"" + arg + "\" for " + args[0];
        }
    }
    return std::nullopt;
}

// Accepts text only when the number fills all of it: for "12x" from_chars stops at the x, short of
// the end, so the answer is none. Empty text, a leading space or plus sign, a value too large for
// T and, for an unsigned T, a minus sign are refused too.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Returns the exit code so that a caller can print and leave in one statement. Used once the flags
// themselves are known and a value, a file or a combination is wrong.
int Fail(std::ostream& err, const std::string& message) {
    err << "bacteria-ai: " << message << " (see bacteria-ai --help)\n";
    return kExitUsage;
}

// A command or option the tool does not know: the complaint, then the whole usage.
int FailWithUsage(std::ostream& err, const std::string& message) {
    err << "bacteria-ai: " << message << "\n" << Usage();
    return kExitUsage;
}

// The board and depth that perft and bestmove share.
struct Setup {
    // Empty until ReadBoardAndDepth succeeds; the commands dereference it only after that check.
    std::optional<AnyState> state;
    int depth = 0;
};

// Checks the flags before opening the file, so a bad depth is reported even when the map is
// unreadable too. On success position.state is set.
std::optional<std::string> ReadBoardAndDepth(const Flags& flags, Setup& position) {
    if (!flags.values.count("--map")) return std::string("--map FILE is required");
    if (!flags.values.count("--depth")) return std::string("--depth N is required");
    const std::optional<int> depth = ParseNumber<int>(flags.values.at("--depth"));
    if (!depth || *depth < 0 || *depth > 64) return "--depth must be a whole number from 0 to 64";
    const bool text = flags.switches.count("--text") > 0, hex = flags.switches.count("--hex") > 0;
    if (hex && !text) return std::string("--hex needs --text: a map asset names its own geometry");
    std::optional<MapType> bareText;
    // Left empty without --text, which tells LoadMapFile to read a map asset with its header.
    if (text) bareText = hex ? MapType::Hexagons : MapType::Squares;
    std::string error;
    position.state = LoadMapFile(flags.values.at("--map"), bareText, error);
    if (!position.state) return error;
    position.depth = *depth;
    return std::nullopt;
}

int RunPerft(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Flags flags;
    if (auto problem = ParseFlags(args, {"--map", "--depth", "--side"}, {"--unique", "--text", "--hex"}, flags))
        return FailWithUsage(err, *problem);
    Setup position;
    if (auto problem = ReadBoardAndDepth(flags, position)) return Fail(err, *problem);
    // Perft gets 1 or 2 and nothing else: the comparison is on the text, so "01" is refused
    // although it is a number.
    int side = 1;
    if (flags.values.count("--side")) {
        const std::string& text = flags.values.at("--side");
        if (text != "1" && text != "2") return Fail(err, "--side must be 1 (Blue) or 2 (Red)");
        side = text == "1" ? 1 : 2;
    }
    out << Perft(*position.state, position.depth, side, flags.switches.count("--unique") > 0) << "\n";
    return kExitOk;
}

int RunBestMove(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Flags flags;
    if (auto problem = ParseFlags(args, {"--map", "--depth", "--seed"}, {"--text", "--hex"}, flags))
        return FailWithUsage(err, *problem);
    Setup position;
    if (auto problem = ReadBoardAndDepth(flags, position)) return Fail(err, *problem);
    // Only a fallback: a given --seed replaces it, which is what makes a run repeatable.
    uint64_t seed = Tessil::Utils::Random::SeedFromClock();
    if (flags.values.count("--seed")) {
        const std::optional<uint64_t> parsed = ParseNumber<uint64_t>(flags.values.at("--seed"));
        if (!parsed) return Fail(err, "--seed must be a whole number from 0 to 18446744073709551615");
        seed = *parsed;
    }
    engine::ThreadPool pool;
    const Decision decision = Brain(position.depth).Decide(*position.state, seed, pool);
    // Having no move is a valid answer, so "none" goes to out and the exit code is still 0.
    out << (decision.move ? decision.move->ToString() : "none") << "\n";
    return kExitOk;
}

int RunBenchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Flags flags;
    if (auto problem = ParseFlags(args, {"--assets", "--runs", "--threads"}, {"--no-reference"}, flags))
        return FailWithUsage(err, *problem);
    // Starts from the defaults in BenchOptions; each flag given overwrites its own field.
    BenchOptions options;
    if (flags.values.count("--assets")) options.assetsDir = flags.values.at("--assets");
    if (flags.values.count("--runs")) {
        const std::optional<int> runs = ParseNumber<int>(flags.values.at("--runs"));
        if (!runs || *runs < 1 || *runs > 10000) return Fail(err, "--runs must be a whole number from 1 to 10000");
        options.runs = *runs;
    }
    if (flags.values.count("--threads")) {
        const std::optional<int> threads = ParseNumber<int>(flags.values.at("--threads"));
        if (!threads || *threads < 1 || *threads > 256) return Fail(err, "--threads must be a whole number from 1 to 256");
        options.threads = *threads;
    }
    // The switch is negative and the option positive, hence the test for absence.
    options.withReference = flags.switches.count("--no-reference") == 0;
    std::string error;
    if (!RunBench(options, out, error)) return Fail(err, error);
    return kExitOk;
}

}  // namespace

std::string Usage() {
    // The text starts right after the opening parenthesis, so no blank line leads it, and it ends
    // with a newline, so callers add none. The defaults it quotes, such as 15 runs and 4 workers,
    // are typed by hand and must follow BenchOptions when that changes.
    return R"(bacteria-ai: the computer opponent's rules and search, from the command line.

usage:
  bacteria-ai perft --map FILE --depth N [--side 1|2] [--unique] [--text [--hex]]
      Prints the number of positions reached after exactly N plies, --side
      moving first (default 1, Blue) and the sides alternating. A side without
      a move ends that line of play: there is no pass, so such a line adds
      nothing at depth N. Each move of the move list counts (a copy target
      reached from two pieces counts twice); with --unique a copy counts once
      per target, jumps still once per source. Depth 0 prints 1.
  bacteria-ai bestmove --map FILE --depth N [--seed S] [--text [--hex]]
      Prints Red's (side 2) decision at search depth N, as "From X,Y -> To X,Y",
      or "none" when Red has no move. The seed drives the shuffle that breaks
      ties; without --seed it comes from the clock, as in the game.
  bacteria-ai bench [--assets DIR] [--runs N] [--threads T] [--no-reference]
      Prints perft(6) of the 7x7 corner opening (01_Classic, unique moves);
      the decision, search forced, at depths 1 to 6 on fixed mid-game
      positions of 01_Classic (21 plies), 06_Honeycomb and 08_Grand (31
      plies), on the calling thread and on a pool of T workers (default 4),
      with search nodes per second; then decisions at depths 2, 3 and 4 on
      01_Classic and 08_Grand against the reference search (--no-reference
      skips that part). Maps come from DIR/Maps/Default, default the source
      tree's assets; times are medians of up to N runs (default 15). Pin it
      with taskset to T idle cores.
  bacteria-ai --help

FILE is a map asset (header lines, then a "data:" line and the map text), read
and checked as the game reads it; with --text it is a bare map text instead, a
square map or with --hex a hexagon map. A bad argument or file prints one line
on stderr and exits with 2.
)";
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Must come before args[0] is read, which an empty list does not have.
    if (args.empty()) return FailWithUsage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage();
        return kExitOk;
    }
    // Help wins wherever it stands, even where a value is expected: "perft --map -h" prints the
    // usage. This has to run before the commands, whose ParseFlags would refuse "--help" as
    // unknown. The bare word "help" counts only as the command, so a file may have that name.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << Usage();
            return kExitOk;
        }
    }
    if (command == "perft") return RunPerft(args, out, err);
    if (command == "bestmove") return RunBestMove(args, out, err);
    if (command == "bench") return RunBenchCommand(args, out, err);
    return FailWithUsage(err, "unknown command \"" + command + "\"");
}

}  // namespace bacteria_ai
