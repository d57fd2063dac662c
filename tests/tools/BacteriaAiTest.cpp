// The bacteria-ai command line: perft counts checked by hand and against the
// reference rules, bestmove, and the one-line errors with exit code 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "bacteria-ai/Cli.h"
#include "bacteria-ai/MapFile.h"
#include "bacteria-ai/Perft.h"
#include "bacteria-ai/Playout.h"
#include "bacteria-ai/Reference.h"
#include "engine/Storage/TempFolder.h"
#include "rules/Maps/Map.h"

namespace bacteria_ai {
namespace {

// What one run of the tool leaves behind: its exit code and the full text of both streams.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Calls the tool's Run inside the test process with string streams in place of stdout and stderr,
// so no program is started. args begins with the command, without a program name.
Result RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

// Each test runs in a process of its own (also side by side, under ctest -j): one folder per process.
const test_support::TempFolder& Folder() {
    // Built at the first call and shared by every later one, so all files a process writes lie
    // side by side and their names must differ where both are needed.
    static const test_support::TempFolder folder;
    return folder;
}

std::string WriteMap(const std::string& name, const std::string& text) {
    const std::filesystem::path path = Folder() / name;
    // Binary mode keeps line ends byte for byte, which the CRLF test relies on. The stream is a
    // temporary, closed at the end of this statement, so the file is complete before its path is
    // handed to the tool. A second call with the same name replaces the file.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// name may carry a subfolder, as in "Default/02_Cross"; the ending is added here.
std::string AssetPath(const std::string& name) { return std::string(BACTERIA_ASSETS_DIR) + "/Maps/" + name + ".txt"; }

// One perft run: the map text goes to a file called after name, flags follow the --map argument,
// and expected is the printed count without its line end.
struct PerftCase {
    const char* name;
    std::string text;
    std::vector<std::string> flags;
    std::string expected;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which then
// show the case's name and not the bytes of the struct.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name; }

class PerftByHand : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftByHand, PrintsTheCount) {
    const PerftCase& c = GetParam();
    std::vector<std::string> args = {"perft", "--map", WriteMap(std::string(c.name) + ".txt", c.text)};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const Result r = RunTool(args);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // Compares the whole output, so anything printed besides the count fails too.
    EXPECT_EQ(r.out, c.expected + "\n");
}

// "1-1 / --- / --2": each Blue piece has 3 copies and 3 jumps; the copy targets
// (1,0) and (1,1) are shared, so 4 distinct ones. Red has 3 copies, 3 jumps.
// "12 / --": Blue's two copies both take Red, which then has no move.
// "1-- / --- / ---": squares give 3 copies and 5 jumps, hexagons 3 and 4.
// "1-x / --- / s-2": Blue has 5 moves; after the copies to (1,0) and (0,1) Red
// has 4 replies each, after the other three Red is taken: 8 lines of two plies.
INSTANTIATE_TEST_SUITE_P(
    TinyMaps, PerftByHand,
    ::testing::Values(PerftCase{"SharedTargetsCountPerSource", "1-1\n---\n--2", {"--depth", "1", "--text"}, "12"},
                      PerftCase{"UniqueCountsACopyTargetOnce", "1-1\n---\n--2", {"--depth", "1", "--unique", "--text"}, "10"},
                      PerftCase{"RedFirst", "1-1\n---\n--2", {"--depth", "1", "--side", "2", "--text"}, "6"},
                      PerftCase{"DepthZeroIsOnePosition", "1-1\n---\n--2", {"--depth", "0", "--text"}, "1"},
                      PerftCase{"ASideWithoutAMoveEndsTheLine", "12\n--", {"--depth", "2", "--text"}, "0"},
                      PerftCase{"TakenPiecesChangeSides", "12\n--", {"--depth", "1", "--text"}, "2"},
                      PerftCase{"Squares", "1--\n---\n---", {"--depth", "1", "--text"}, "8"},
                      PerftCase{"BricksHolesAndTakeovers", "1-x\n---\ns-2", {"--depth", "2", "--text"}, "8"},
                      PerftCase{"HexagonsForABareText", "1--\n---\n---", {"--depth", "1", "--text", "--hex"}, "7"},
                      PerftCase{"AnAssetNamesItsGeometry",
                                "type: Hexagons\noffset: 0 0\nicon: t\ndata:\n1--\n---\n---",
                                {"--depth", "1"},
                                "7"}),
    [](const auto& test) { return std::string(test.param.name); });

// Leaf count by the reference rules: its move list, its ApplyMove.
uint64_t ReferencePerft(const reference::State& s, int depth, int side, bool unique) {
    // A line of play counts only when it reaches depth 0. A side without moves before that runs
    // the loop below zero times and adds 0, the same as the tool's rule that there is no pass.
    if (depth == 0) return 1;
    uint64_t total = 0;
    // Fresh for each position, because two copies are the same only when they start from the same
    // board.
    std::vector<Tessil::Modules::AI::Position> copied;
    for (const Tessil::Modules::AI::Move& m : s.GetMoves(side)) {
        // A move of distance 1 is a copy: its source stays in place, so two copies onto one target
        // lead to the same board and the second can be skipped. A jump empties its source, so
        // jumps from different squares stay distinct and are all counted. On "1-1 / --- / --2"
        // this turns 12 moves into 10.
        if (unique && m.Distance() == 1) {
            if (std::find(copied.begin(), copied.end(), m.To()) != copied.end()) continue;
            copied.push_back(m.To());
        }
        total += ReferencePerft(s.ApplyMove(m), depth - 1, side == 1 ? 2 : 1, unique);
    }
    return total;
}

TEST(Perft, MatchesTheReferenceRulesOnShippedMaps) {
    // One word by shifts (squares and hexagons), one word by tables, two words.
    for (const char* name : {"Default/01_Classic", "Default/02_Cross", "Default/04_Diamond", "Default/05_Arena",
                             "Default/06_Honeycomb", "Default/07_Islands", "Default/08_Grand", "Tutorial"}) {
        std::string error;
        const std::optional<AnyState> loaded = LoadMapFile(AssetPath(name), std::nullopt, error);
        ASSERT_TRUE(loaded) << error;
        const State* state = std::get_if<State>(&*loaded);
        ASSERT_TRUE(state) << name << " fits the fast state";
        // The opening, and a position of play where moves take pieces.
        for (const State& s : {*state, bacteria_ai::RandomPlay(*state, 12, 5)}) {
            const reference::State slow(s.ToGrid(), s.IsHexType());
            for (bool unique : {false, true})
                EXPECT_EQ(Perft(s, 3, 1, unique), ReferencePerft(slow, 3, 1, unique)) << name << " unique " << unique;
        }
    }
}

TEST(BestMove, PrintsRedsDecisionOrNone) {
    // Blue is out of reach: the quick rule plays Red's only copy, whatever the seed.
    const std::string lone = WriteMap("lone.txt", "2---1\nsssss");
    // The row of s offers no targets, which leaves Red at (0,0) with a copy to (1,0) and a jump to
    // (2,0). Two seeds giving the same answer show that the shuffle does not matter here.
    for (const char* seed : {"1", "2"}) {
        const Result r = RunTool({"bestmove", "--map", lone, "--text", "--depth", "2", "--seed", seed});
        EXPECT_EQ(r.code, kExitOk) << r.err;
        EXPECT_EQ(r.out, "From 0,0 -> To 1,0\n");
    }
    // Only Blue has a piece. Having no move is an answer and not an error, so the exit code stays
    // kExitOk.
    const Result none = RunTool({"bestmove", "--map", WriteMap("blue.txt", "1--\n---"), "--text", "--depth", "3"});
    EXPECT_EQ(none.code, kExitOk);
    EXPECT_EQ(none.out, "none\n");
    const Result classic = RunTool({"bestmove", "--map", AssetPath("Default/02_Cross"), "--depth", "2", "--seed", "4"});
    EXPECT_EQ(classic.code, kExitOk);
    // Only the start of the line is checked: the test asks for some move on a real map without
    // fixing which one.
    EXPECT_EQ(classic.out.rfind("From ", 0), 0u) << classic.out;
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;  // "MAP" stands for a good map file
    std::string mentions;
    // A command or option the tool does not know is followed by the whole usage.
    bool usage = false;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, NameTheFaultOnStderrAndExitWith2) {
    const std::string map = WriteMap("good.txt", "type: Squares\noffset: 0 0\ndata:\n1-2\n---");
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a == "MAP") a = map;
    const Result r = RunTool(args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_TRUE(r.out.empty()) << r.out;
    ASSERT_FALSE(r.err.empty());
    const std::string first = r.err.substr(0, r.err.find('\n') + 1);
    EXPECT_NE(first.find(GetParam().mentions), std::string::npos) << r.err;
    if (GetParam().usage) EXPECT_EQ(r.err, first + Usage());
    else EXPECT_EQ(r.err, first) << "one line";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(BadCase{"NoCommand", {}, "no command", true},
                      BadCase{"UnknownCommand", {"solve"}, "solve", true},
                      BadCase{"UnknownFlag", {"perft", "--map", "MAP", "--depth", "1", "--fast"}, "--fast", true},
                      BadCase{"MissingValue", {"perft", "--map", "MAP", "--depth"}, "--depth", true},
                      BadCase{"MissingMap", {"perft", "--depth", "1"}, "--map"},
                      BadCase{"MissingDepth", {"bestmove", "--map", "MAP"}, "--depth"},
                      BadCase{"DepthNotANumber", {"perft", "--map", "MAP", "--depth", "two"}, "--depth"},
                      BadCase{"NegativeDepth", {"perft", "--map", "MAP", "--depth", "-1"}, "--depth"},
                      BadCase{"BadSide", {"perft", "--map", "MAP", "--depth", "1", "--side", "3"}, "--side"},
                      BadCase{"BadSeed", {"bestmove", "--map", "MAP", "--depth", "1", "--seed", "x"}, "--seed"},
                      BadCase{"NoSuchFile", {"perft", "--map", "/nonexistent/map.txt", "--depth", "1"}, "cannot read"},
                      BadCase{"BadRuns", {"bench", "--runs", "0"}, "--runs"},
                      BadCase{"HexOfAnAsset", {"perft", "--map", "MAP", "--depth", "1", "--hex"}, "--hex needs --text"}),
    [](const auto& test) { return std::string(test.param.name); });

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The tool reads maps with the game's parser: it refuses what the game refuses, with the game's
// message after the file's name, and never sizes anything from a map it has not checked.
TEST(BadMaps, AreRefusedWithTheGamesMessage) {
    // A valid header for the cases whose fault lies further down, so that they get past it.
    const std::string header = "type: Squares\noffset: 0 0\n";
    // Two cases aim at sizes computed from the text. In "overflowing" a width of 65536 times 65536
    // lines is 2 to the power of 32, which is 0 in 32 bits; in "holes" a file of about 60000 bytes
    // spans some 900 million cells.
    const std::pair<const char*, std::string> cases[] = {
        {"misspelt", header + "dat:\n1-2\n---"},
        {"nan", "type: Squares\noffset: nan 0\ndata:\n1-2\n---"},
        {"inf", "type: Hexagons\noffset: 0 inf\ndata:\n1-2\n---"},
        {"brokentype", "type: Triangles\noffset: 0 0\ndata:\n1-\n-2"},
        {"onerow", header + "data:\n1-2"},
        {"bare", "1-2\n---"},
        {"overflowing", header + "data:\n" + Repeat("s", 65536) + Repeat("\n", 65535)},
        {"holes", header + "data:\n" + Repeat("s", 30000) + Repeat("\n", 30000)},
        {"wide", header + "data:\n" + Repeat("-", 65) + "\n12"},
    };
    for (const auto& [name, text] : cases) {
        const Result r = RunTool({"perft", "--map", WriteMap(std::string(name) + ".txt", text), "--depth", "1"});
        // The expected message is taken from the game's parser at run time, so a change of its
        // wording does not break the test. It gets the name without ".txt", the form in which the
        // tool's message names the map.
        const auto game = Tessil::Modules::Maps::ParseMapAsset(name, text);
        // Guards the comparison: if the game accepted the text, there would be no message to look
        // for.
        ASSERT_FALSE(game.map) << name;
        EXPECT_EQ(r.code, kExitUsage) << name;
        EXPECT_NE(r.err.find(std::string(name) + ": " + game.error), std::string::npos) << name << ": " << r.err;
    }
}

// What is not a regular file is refused at once: a FIFO in a map's place would otherwise wait for
// a writer for ever.
TEST(BadMaps, AFifoIsRefusedWithoutWaiting) {
    const std::filesystem::path fifo = Folder() / "fifo.txt";
    // mkfifo fails when the name exists, so no map in this folder may be called fifo.txt.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Result r = RunTool({"perft", "--map", fifo.string(), "--depth", "1"});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_NE(r.err.find("cannot read the file"), std::string::npos) << r.err;
}

TEST(BadMaps, ABareTextGetsTheSameLimits) {
    // "12" is the first row and the 64 repeats add one each, which makes 65.
    const Result r = RunTool({"perft", "--map", WriteMap("tall.txt", "12" + Repeat("\n--", 64)), "--text", "--depth", "1"});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_NE(r.err.find("tall: the map text has 65 rows"), std::string::npos) << r.err;
}

TEST(Perft, CrlfLineEndsCountLikeLineFeeds) {
    const std::string lf = WriteMap("lf.txt", "type: Squares\noffset: 0 0\ndata:\n1-x\n---\ns-2\n");
    const std::string crlf = WriteMap("crlf.txt", "type: Squares\r\noffset: 0 0\r\ndata:\r\n1-x\r\n---\r\ns-2\r\n");
    // A carriage return left at the end of a row would be a fourth character in a map three wide.
    // Depth 3 plays on far enough for a difference in the board to show in the count.
    const Result a = RunTool({"perft", "--map", lf, "--depth", "3"});
    const Result b = RunTool({"perft", "--map", crlf, "--depth", "3"});
    EXPECT_EQ(a.code, kExitOk) << a.err;
    // The count is printed only on success, so equal output also shows that the second run
    // succeeded.
    EXPECT_EQ(a.out, b.out);
}

TEST(Help, PrintsUsageAndSucceeds) {
    // The second form lacks the required --map and --depth: a request for help has to win over the
    // check of the arguments.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 std::vector<std::string>{"perft", "--help"}}) {
        const Result r = RunTool(args);
        EXPECT_EQ(r.code, kExitOk);
        EXPECT_NE(r.out.find("bacteria-ai perft --map FILE --depth N"), std::string::npos);
        EXPECT_TRUE(r.err.empty());
    }
}

}  // namespace
}  // namespace bacteria_ai
