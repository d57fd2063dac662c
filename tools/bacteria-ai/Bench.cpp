/*
 * Times the game's search on two shipped boards and prints one table row per measurement. RunBench
 * first loads every position and gives up before printing if one cannot be had; then it times each
 * position with the quick rules on and with the search forced at depths 2 to 4. The same seed and
 * one thread pool serve all the game's decisions. On request the reference search runs at depths 3
 * and 4 too, and its result is compared as well as its time.
 */
#include "bacteria-ai/Bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "Modules/AI/Brain.h"
#include "bacteria-ai/MapFile.h"
#include "bacteria-ai/Playout.h"
#include "bacteria-ai/Reference.h"
#include "engine/Threading/ThreadPool.h"

namespace bacteria_ai {

namespace {

using Tessil::Modules::AI::Brain;
using Tessil::Modules::AI::Decision;

struct BoardPlan {
    const char* name;
    int midGamePlies;  // odd: Blue moved last, Red is to move
};
constexpr BoardPlan kBoards[] = {{"01_Classic", 11}, {"08_Grand", 15}};

template <class F>
double MedianMilliseconds(int runs, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // The steady clock never goes back, so a change of the system time cannot spoil a
        // measurement.
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// pattern must hold exactly one conversion, for a double.
std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void Row(std::ostream& out, const BenchPosition& p, const char* rule, int depth, double ms, uint64_t nodes,
         const std::string& reference) {
    char line[256];
    // Nodes per millisecond are thousands per second, so a further 1000 gives millions: 2000000
    // nodes in 500 ms are 4.00. A decision without a search has no nodes and shows "-".
    const std::string rate = nodes ? Format("%.2f", static_cast<double>(nodes) / ms / 1000.0) : "-";
    // The column widths have to agree with the heading that RunBench prints.
    std::snprintf(line, sizeof line, "%-11s %-18s %-7s %5d %10.3f %11llu %9s %s\n", p.map.c_str(), p.label.c_str(),
                  rule, depth, ms, static_cast<unsigned long long>(nodes), rate.c_str(), reference.c_str());
    out << line;
}

}  // namespace

// Gives all positions or none: a failure on the second board also drops those of the first, and
// the empty list is how RunBench recognises it.
std::vector<BenchPosition> LoadBenchPositions(const std::string& assetsDir, std::string& error) {
    std::vector<BenchPosition> positions;
    for (const BoardPlan& board : kBoards) {
        const std::string path = assetsDir + "/Maps/Default/" + board.name + ".txt";
        const std::optional<AnyState> loaded = LoadMapFile(path, std::nullopt, error);
        if (!loaded) return {};
        const State* opening = std::get_if<State>(&*loaded);
        if (!opening) {
            error = path + ": the bench times the fast search, and this board is larger than it takes";
            return {};
        }
        positions.push_back({board.name, "opening", *opening});
        // The fixed seed makes the random play repeatable, so times from different runs of the
        // bench are for the same position.
        positions.push_back({board.name, "mid-game ply " + std::to_string(board.midGamePlies),
                             RandomPlay(*opening, board.midGamePlies, kBenchSeed)});
    }
    return positions;
}

bool RunBench(const BenchOptions& options, std::ostream& out, std::string& error) {
    const std::vector<BenchPosition> positions = LoadBenchPositions(options.assetsDir, error);
    if (positions.empty()) return false;
    engine::ThreadPool pool;
    // A fifth of the runs, held between 1 and 3: 15 gives 3, and 4 gives 0, which is raised to 1.
    const int referenceRuns = std::clamp(options.runs / 5, 1, 3);

    out << "bacteria-ai bench: " << pool.Size() << " worker threads; medians of " << options.runs
        << " decisions (reference: " << referenceRuns << ", one thread).\n"
        << "Rule \"game\" is the decision as played, quick rules included: at the opening no enemy is\n"
        << "within two steps, so it answers without a search. Rule \"forced\" skips the quick rules to\n"
        << "time the search itself. Mnodes/s counts search nodes (AlphaBeta calls) per second.\n\n"
        << "map         position           rule    depth  median ms       nodes  Mnodes/s  reference\n";

    for (const BenchPosition& p : positions) {
        const Brain asPlayed(4);
        Decision played;
        // Each run overwrites played. The row then joins the median time with the node count of
        // the last run, all of them having had the same state and seed.
        const double playedMs = MedianMilliseconds(options.runs, [&] { played = asPlayed.Decide(p.state, kBenchSeed, pool); });
        Row(out, p, "game", 4, playedMs, played.nodes, played.searched ? "" : "quick rule, no search");

        // Made once per position from the same grid and geometry, outside the timed part.
        const reference::State referenceState(p.state.ToGrid(), p.state.IsHexType());
        for (int depth = 2; depth <= 4; ++depth) {
            const Brain brain(depth, Brain::Options{.forceSearch = true});
            Decision fast;
            const double ms = MedianMilliseconds(options.runs, [&] { fast = brain.Decide(p.state, kBenchSeed, pool); });
            std::string comparison;
            // Depth 2 is timed for the game's search only, and its last column stays empty.
            if (options.withReference && depth >= 3) {
                reference::Decision slow;
                const double referenceMs = MedianMilliseconds(
                    referenceRuns, [&] { slow = reference::Decide(referenceState, depth, kBenchSeed, true); });
                comparison = Format("%.1f ms, ", referenceMs) + Format("%.0fx slower", referenceMs / ms);
                // A speed ratio means something only if both searches agree, so a difference in
                // the values or in the chosen move is flagged in the row.
                if (slow.values != fast.values || slow.move != fast.move) comparison += "  MISMATCH";
            }
            Row(out, p, "forced", depth, ms, fast.nodes, comparison);
        }
    }
    return true;
}

}  // namespace bacteria_ai
