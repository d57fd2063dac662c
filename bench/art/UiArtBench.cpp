// Start-up cost of the art drawn with the painter: the whole UI kit, and one
// map icon (the map list draws one per map).
#include <benchmark/benchmark.h>

#include "bench/common/BenchMain.h"

#include "Art/UiArt.h"
#include "rules/Maps/Map.h"

namespace {

void BM_PaintUiArt(benchmark::State& state) {
    for (auto _ : state) {
        Tessil::Art::UiArt art = Tessil::Art::PaintUiArt();
        benchmark::DoNotOptimize(art.panel);
    }
    state.SetLabel("the whole kit");
}
BENCHMARK(BM_PaintUiArt)->Unit(benchmark::kMillisecond);

void BM_DrawMapIcon(benchmark::State& state) {
    std::string text;
    for (int row = 0; row < 11; ++row) text += std::string(11, '-') + (row < 10 ? "\n" : "");
    text[0] = '1';
    text[text.size() - 1] = '2';
    const Tessil::Maps::Map map("Bench", state.range(0) ? Tessil::Maps::Map::Types::Hexagons : Tessil::Maps::Map::Types::Squares,
                                {}, "", text);
    for (auto _ : state) benchmark::DoNotOptimize(Tessil::Art::DrawMapIcon(map));
    state.SetLabel(state.range(0) ? "11x11 hexagons" : "11x11 squares");
}
BENCHMARK(BM_DrawMapIcon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
