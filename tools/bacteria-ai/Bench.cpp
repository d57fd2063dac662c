/*
 * Times the game's AI and prints the figures as text tables: first a perft count, then forced
 * decisions on one thread against a pool, and on request the same search against the slow
 * reference. RunBench runs these sections in that order on positions loaded from the shipped maps
 * and played forward with a fixed seed. Timings of whole runs go through MedianMilliseconds, whose
 * lambda leaves its last result in a captured variable for the row printed afterwards. Only a
 * board that cannot be loaded makes the bench fail; a differing answer is marked in its row and
 * nothing more.
 */
#include "bacteria-ai/Bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <ostream>

#include "Modules/AI/Brain.h"
#include "bacteria-ai/MapFile.h"
#include "bacteria-ai/Perft.h"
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
// kBoards feeds the comparison with the reference, kSpeedBoards the table of one thread against
// the pool. Keep the ply counts odd: an even one would leave Blue to move.
constexpr BoardPlan kBoards[] = {{"01_Classic", 11}, {"08_Grand", 15}};
constexpr BoardPlan kSpeedBoards[] = {{"01_Classic", 21}, {"06_Honeycomb", 31}, {"08_Grand", 31}};
constexpr int kPerftDepth = 6;
constexpr int kDeepest = 6;

// The median of up to runs timings; stops early once budgetMs is spent (one run at least).
template <class F>
double MedianMilliseconds(int runs, F&& run, double budgetMs = 1e300) {
    std::vector<double> times;
    double spent = 0;
    // The budget is checked before a run, never during one, so the last may overshoot: with 1000
    // ms and runs of 400 ms, three are made and 1200 ms spent. runs must be at least 1, or there
    // is no median to take.
    for (int i = 0; i < runs && (i == 0 || spent < budgetMs); ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        spent += times.back();
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // An even count averages the two middle times: 2, 3, 5 and 10 ms give 4 ms.
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// The pattern must hold exactly one conversion, for a double; longer results are cut to 63
// characters.
std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void Row(std::ostream& out, const BenchPosition& p, const char* rule, int depth, double ms, uint64_t nodes,
         const std::string& reference) {
    char line[256];
    // Nodes per millisecond over 1000 are millions per second: 500000 nodes in 250 ms print as
    // 2.00. A decision that counted no nodes gets a dash instead of a rate of zero.
    const std::string rate = nodes ? Format("%.2f", static_cast<double>(nodes) / ms / 1000.0) : "-";
    std::snprintf(line, sizeof line, "%-11s %-18s %-7s %5d %10.3f %11llu %9s %s\n", p.map.c_str(), p.label.c_str(),
                  rule, depth, ms, static_cast<unsigned long long>(nodes), rate.c_str(), reference.c_str());
    out << line;
}

// Fails in two ways, both with error set: the file does not load, or it loads as the variant's
// other kind of state because the board is too large for State. The result is a copy, since the
// loaded variant ends with this function.
std::optional<State> LoadFastState(const std::string& assetsDir, const char* name, std::string& error) {
    const std::string path = assetsDir + "/Maps/Default/" + name + ".txt";
    const std::optional<AnyState> loaded = LoadMapFile(path, std::nullopt, error);
    if (!loaded) return std::nullopt;
    const State* opening = std::get_if<State>(&*loaded);
    if (!opening) error = path + ": the bench times the fast search, and this board is larger than it takes";
    return opening ? std::optional<State>(*opening) : std::nullopt;
}

// perft(6), unique moves, Blue first, on the 7x7 board with a piece in each corner.
bool PerftSection(const BenchOptions& options, std::ostream& out, std::string& error) {
    const std::optional<State> classic = LoadFastState(options.assetsDir, "01_Classic", error);
    if (!classic) return false;
    // Overwritten by each run, so the count printed is the last run's, while the time is the
    // median of them all.
    uint64_t leaves = 0;
    const AnyState state = *classic;
    const double ms = MedianMilliseconds(
        options.runs, [&] { leaves = Perft(state, kPerftDepth, 1, true); }, options.budgetMs);
    char line[160];
    std::snprintf(line, sizeof line, "perft(%d) unique, 01_Classic opening, Blue first: %llu positions, %.3f s, %.1f Mpos/s\n\n",
                  kPerftDepth, static_cast<unsigned long long>(leaves), ms / 1000.0,
                  static_cast<double>(leaves) / ms / 1000.0);
    out << line;
    return true;
}

// What handing work to the pool costs: the median time from posting a task to
// an idle (sleeping) worker until it starts, and until its answer is back.
struct HandOff {
    double startUs = 0, roundTripUs = 0;
};
// Each round waits for its answer before the next post, so tasks never queue behind one another
// and the figure holds no waiting for earlier work.
HandOff MeasureHandOff(engine::ThreadPool& pool, int runs) {
    std::vector<double> starts, trips;
    for (int i = 0; i < runs; ++i) {
        std::promise<std::chrono::steady_clock::time_point> started;
        std::future<std::chrono::steady_clock::time_point> result = started.get_future();
        // Taken after the promise and future exist, so that setting them up is not counted as
        // hand-off time.
        const auto posted = std::chrono::steady_clock::now();
        pool.Post([&started] { started.set_value(std::chrono::steady_clock::now()); });
        const auto start = result.get();
        const auto back = std::chrono::steady_clock::now();
        starts.push_back(std::chrono::duration<double, std::micro>(start - posted).count());
        trips.push_back(std::chrono::duration<double, std::micro>(back - posted).count());
    }
    std::sort(starts.begin(), starts.end());
    std::sort(trips.begin(), trips.end());
    // With an even number of samples this is the upper of the two middle ones, not their average:
    // index 30 of 60.
    return {starts[starts.size() / 2], trips[trips.size() / 2]};
}

// The decision (search forced) at every depth, on the calling thread and on the pool.
void DecisionSection(const BenchOptions& options, const std::vector<BenchPosition>& positions, std::ostream& out) {
    // One pool serves every row and the hand-off measurement, so starting its threads is in none
    // of the timings.
    engine::ThreadPool pool(static_cast<unsigned>(options.threads));
    out << "Decision with the search forced, medians (a row stops after " << options.budgetMs / 1000.0
        << " s once it has a run).\n"
        << "\"1 core\" runs the candidates on the calling thread; \"" << pool.Size()
        << " thr\" on a pool of that many workers\n"
        << "(below depth 4 one worker searches the whole decision; nodes differ where workers share bounds).\n"
        << "\"split\" is the 1-core nodes over the most nodes one worker of the pool searched (median): the\n"
        << "speed-up the pool's division of the work allows when its cores are free.\n\n"
        << "map           position   depth   1 core ms       nodes  Mnodes/s   " << pool.Size()
        << " thr ms       nodes  Mnodes/s  speed-up   split  move\n";
    for (const BenchPosition& p : positions) {
        for (int depth = 1; depth <= kDeepest; ++depth) {
            const Brain brain(depth, Brain::Options{.forceSearch = true});
            // Both searches get the same position, depth and seed, so their moves can be compared
            // below.
            Decision alone, shared;
            const double aloneMs = MedianMilliseconds(
                options.runs, [&] { alone = brain.Decide(p.state, kBenchSeed); }, options.budgetMs);
            std::vector<uint64_t> busiest;  // per run: how well the work was divided varies with the timing
            const double sharedMs = MedianMilliseconds(
                options.runs,
                [&] {
                    shared = brain.Decide(p.state, kBenchSeed, pool);
                    busiest.push_back(shared.busiestWorkerNodes);
                },
                options.budgetMs);
            std::sort(busiest.begin(), busiest.end());
            char line[256];
            // With 800000 nodes alone and 250000 on the busiest worker the split is 3.20. The
            // floor of 1 avoids a division by zero when no worker nodes were counted.
            const double split =
                static_cast<double>(alone.nodes) / static_cast<double>(std::max<uint64_t>(busiest[busiest.size() / 2], 1));
            // The speed-up is the ratio of the median times, so 12 ms against 4 ms gives 3.00x.
            // Only the moves decide a mismatch, as node counts may differ between the two; two
            // decisions without a move count as equal.
            std::snprintf(line, sizeof line, "%-13s %-10s %5d %11.3f %11llu %9.2f %10.3f %11llu %9.2f %8.2fx %6.2fx  %s%s\n",
                          p.map.c_str(), p.label.c_str(), depth, aloneMs, static_cast<unsigned long long>(alone.nodes),
                          static_cast<double>(alone.nodes) / aloneMs / 1000.0, sharedMs,
                          static_cast<unsigned long long>(shared.nodes),
                          static_cast<double>(shared.nodes) / sharedMs / 1000.0, aloneMs / sharedMs, split,
                          alone.move ? alone.move->ToString().c_str() : "none",
                          alone.move == shared.move ? "" : "  MISMATCH between 1 core and the pool");
            out << line;
        }
    }
    // The pool's break-even: a worker woken for a share of a decision starts
    // only after the hand-off, so sharing pays only when each share is several
    // times longer. One hand-off is paid by every decision in the game (it
    // never searches on the main thread), the others only by a shared one.
    const HandOff handOff = MeasureHandOff(pool, std::max(options.runs, 15) * 4);
    char line[320];
    // The threshold asks for a share of four hand-offs per worker: at 5 us and 8 workers that is 4
    // * 5 * 8 / 1000 = 0.16 ms of search on one core.
    std::snprintf(line, sizeof line,
                  "\nPool hand-off, medians: a task posted to an idle worker starts after %.1f us, its answer is back "
                  "after %.1f us.\nSharing a decision among %u workers pays once each worker's share is well above "
                  "that: from about %.2f ms of 1-core search.\n\n",
                  handOff.startUs, handOff.roundTripUs, pool.Size(), 4.0 * handOff.startUs * pool.Size() / 1000.0);
    out << line;
}

}  // namespace

// One mid-game position per board. A single board that fails to load discards the others, so an
// empty result means failure and error says why.
std::vector<BenchPosition> LoadSpeedPositions(const std::string& assetsDir, std::string& error) {
    std::vector<BenchPosition> positions;
    for (const BoardPlan& board : kSpeedBoards) {
        const std::optional<State> opening = LoadFastState(assetsDir, board.name, error);
        if (!opening) return {};
        positions.push_back({board.name, "ply " + std::to_string(board.midGamePlies),
                             RandomPlay(*opening, board.midGamePlies, kBenchSeed)});
    }
    return positions;
}

// Two positions per board, the opening and a mid-game one, in the order of kBoards. As above,
// empty means failure.
std::vector<BenchPosition> LoadBenchPositions(const std::string& assetsDir, std::string& error) {
    std::vector<BenchPosition> positions;
    for (const BoardPlan& board : kBoards) {
        const std::optional<State> opening = LoadFastState(assetsDir, board.name, error);
        if (!opening) return {};
        positions.push_back({board.name, "opening", *opening});
        positions.push_back({board.name, "mid-game ply " + std::to_string(board.midGamePlies),
                             RandomPlay(*opening, board.midGamePlies, kBenchSeed)});
    }
    return positions;
}

namespace {

// The same move and value as the reference. Only the chosen candidate's value
// must be exact: the others may be upper bounds of theirs.
bool SameAnswer(const reference::Decision& slow, const Decision& fast) {
    // The moves must agree even when neither side lists values. In that case the final scores are
    // not compared, and the early return below keeps max_element from being read on an empty
    // range.
    if (slow.move != fast.move || slow.values.size() != fast.values.size()) return false;
    if (slow.values.empty()) return true;
    // Each fast value must be at least the exact one. Against exact values 3, 5, 1 the fast 4, 5,
    // 2 with a result of 5 passes; 4, 5, 0 fails, because 0 is no upper bound of 1.
    for (size_t i = 0; i < slow.values.size(); ++i)
        if (fast.values[i] < slow.values[i]) return false;
    return fast.value == *std::max_element(slow.values.begin(), slow.values.end());
}

}  // namespace

// Sections write to out as they finish, so a false return can follow output already printed when a
// later board fails to load.
bool RunBench(const BenchOptions& options, std::ostream& out, std::string& error) {
    if (!PerftSection(options, out, error)) return false;
    const std::vector<BenchPosition> speed = LoadSpeedPositions(options.assetsDir, error);
    if (speed.empty()) return false;
    DecisionSection(options, speed, out);
    if (!options.withReference) return true;

    const std::vector<BenchPosition> positions = LoadBenchPositions(options.assetsDir, error);
    if (positions.empty()) return false;
    // Made without options.threads, unlike the pool of the decision table, so the worker counts of
    // the two tables can differ; the heading below prints this one's size.
    engine::ThreadPool pool;
    // The reference gets a fifth of the runs, kept between 1 and 3: 3 runs become 1, 10 become 2,
    // 50 become 3.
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
        // No budget is passed here or in the timings below, so all the runs are made however long
        // they take; budgetMs limits only the two sections above.
        const double playedMs = MedianMilliseconds(options.runs, [&] { played = asPlayed.Decide(p.state, kBenchSeed, pool); });
        Row(out, p, "game", 4, playedMs, played.nodes, played.searched ? "" : "quick rule, no search");

        // Converted once per position, outside the timed lambda, so the reference's time holds
        // only its decision.
        const reference::State referenceState(p.state.ToGrid(), p.state.IsHexType());
        for (int depth = 2; depth <= 4; ++depth) {
            const Brain brain(depth, Brain::Options{.forceSearch = true});
            Decision fast;
            const double ms = MedianMilliseconds(options.runs, [&] { fast = brain.Decide(p.state, kBenchSeed, pool); });
            std::string comparison;
            // The depth 2 row leaves the reference column empty; comparison starts at depth 3.
            if (options.withReference && depth >= 3) {
                reference::Decision slow;
                const double referenceMs = MedianMilliseconds(
                    referenceRuns, [&] { slow = reference::Decide(referenceState, depth, kBenchSeed, true); });
                // A reference median of 120 ms against 4 ms reads "120.0 ms, 30x slower".
                comparison = Format("%.1f ms, ", referenceMs) + Format("%.0fx slower", referenceMs / ms);
                if (!SameAnswer(slow, fast)) comparison += "  MISMATCH";
            }
            Row(out, p, "forced", depth, ms, fast.nodes, comparison);
        }
    }
    return true;
}

}  // namespace bacteria_ai
