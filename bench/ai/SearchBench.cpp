// The computer opponent's decision time: the game's search (quick rules off,
// candidates on the thread pool) at depths 2 to 4, and the plain reference
// search at depths 3 and 4, on the classic 7x7 board and the largest shipped
// board, at the opening and at a mid-game position of fixed-seed random play.
// Compare a fast row with the reference row of the same name for the ratio.
#include <benchmark/benchmark.h>

#include "bench/common/BenchMain.h"

#include <iostream>

#include "Modules/AI/Brain.h"
#include "bacteria-ai/Bench.h"
#include "bacteria-ai/Reference.h"
#include "engine/Threading/ThreadPool.h"

namespace {

using Tessil::Modules::AI::Brain;
using Tessil::Modules::AI::Decision;
namespace reference = bacteria_ai::reference;

std::string Name(const char* kind, const bacteria_ai::BenchPosition& p, int depth) {
    std::string label = p.label;
    for (char& c : label)
        if (c == ' ') c = '_';
    return std::string(kind) + "/" + p.map + "/" + label + "/depth:" + std::to_string(depth);
}

void Register(const std::vector<bacteria_ai::BenchPosition>& positions, engine::ThreadPool& pool) {
    for (const bacteria_ai::BenchPosition& p : positions) {
        for (int depth = 2; depth <= 4; ++depth) {
            benchmark::RegisterBenchmark(Name("Decide", p, depth).c_str(), [&p, &pool, depth](benchmark::State& state) {
                const Brain brain(depth, Brain::Options{.forceSearch = true});
                uint64_t nodes = 0;
                for (auto _ : state) {
                    const Decision d = brain.Decide(p.state, bacteria_ai::kBenchSeed, pool);
                    benchmark::DoNotOptimize(d.move);
                    nodes += d.nodes;
                }
                state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
                state.counters["threads"] = pool.Size();
            })->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        const reference::State slow(p.state.ToGrid(), p.state.IsHexType());
        for (int depth = 3; depth <= 4; ++depth) {
            auto* b = benchmark::RegisterBenchmark(Name("Reference", p, depth).c_str(), [slow, depth](benchmark::State& state) {
                for (auto _ : state) benchmark::DoNotOptimize(reference::Decide(slow, depth, bacteria_ai::kBenchSeed, true).move);
            });
            b->Unit(benchmark::kMillisecond)->UseRealTime();
            if (depth == 4) b->Iterations(1);  // seconds per run
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!bench::InitializeBenchmarks(argc, argv, exitCode)) return exitCode;
    std::string error;
    static const std::vector<bacteria_ai::BenchPosition> positions = bacteria_ai::LoadBenchPositions(BACTERIA_ASSETS_DIR, error);
    if (positions.empty()) {
        std::cerr << "bench-ai: " << error << "\n";
        return 2;
    }
    static engine::ThreadPool pool;
    Register(positions, pool);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
