// What tweens cost per frame: a board's worth of objects each moving, and
// sequences of several steps, advanced by whole engine frames.
#include <benchmark/benchmark.h>

#include "engine/Core/Engine.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"

namespace {

void BM_FrameWithTweens(benchmark::State& state) {
    auto e = engine::Engine::CreateManual();
    e->RunFrames(1);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& o = e->CreateObject("cell");
        engine::DOLocalMove(o, {1, 2, 0}, 0.5f)->SetEase(engine::Ease::InOutSine)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) e->RunFrames(1);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameWithSequences(benchmark::State& state) {
    auto e = engine::Engine::CreateManual();
    e->RunFrames(1);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& o = e->CreateObject("bacterium");
        engine::Sequence(*e)
            ->Append(engine::DOScale(o, 1.2f, 0.1f))
            ->Join(engine::DOLocalMoveY(o, 0.3f, 0.1f))
            ->AppendInterval(0.05f)
            ->AppendCallback([] {})
            ->Append(engine::DOPunchScale(o, {-0.1f, -0.1f, 0}, 0.2f, 2, 1))
            ->SetLoops(-1);
    }
    for (auto _ : state) e->RunFrames(1);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithSequences)->Arg(100)->Arg(1000);

// Making and finishing short tweens, as clicks and effects do all the time.
void BM_ShortLivedTweens(benchmark::State& state) {
    auto e = engine::Engine::CreateManual();
    e->RunFrames(1);
    engine::GameObject& o = e->CreateObject("button");
    for (auto _ : state) {
        engine::DOPunchScale(o, {-0.1f, -0.1f, 0}, 0.0f, 1, 1);
        e->RunFrames(1);
    }
}
BENCHMARK(BM_ShortLivedTweens);

}  // namespace
