// Creating and destroying many scene objects, as a restart on a very large
// board does: every cell of the old board is destroyed on its own, then a new
// board is built. Destruction must cost in proportion to what is destroyed,
// not to what lives beside it.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Core/Engine.h"

namespace {

using engine::Engine;
using engine::GameObject;

engine::Routine Idle() {
    for (;;) co_await engine::wait::Seconds(3600);
}

// Stands in for a bacterium's view: it listens to a game-wide event and idles in a routine.
class Listener : public engine::Component {
public:
    explicit Listener(engine::Event<int>& event) : event_(event) {}

protected:
    void Awake() override {
        event_.Subscribe([this](int value) { last_ = value; }, this);
        StartRoutine(Idle());
    }

private:
    engine::Event<int>& event_;
    int last_ = 0;
};

// Children of one board root, each destroyed on its own, then the emptied root.
void BM_DestroyChildrenOneByOne(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    auto engine = Engine::CreateManual();
    engine::Event<int> clicks;
    for (auto _ : state) {
        GameObject& board = engine->CreateObject("Board");
        std::vector<GameObject*> cells;
        cells.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            GameObject& cell = engine->CreateObject("Cell", &board);
            cell.AddComponent<Listener>(clicks);
            cells.push_back(&cell);
        }
        for (GameObject* cell : cells) engine->Destroy(cell);
        engine->RunFrames(1);
        engine->Destroy(&board);
        engine->RunFrames(1);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyChildrenOneByOne)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Root objects destroyed one by one while as many others stay alive.
void BM_DestroyRootsAmongLiving(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    auto engine = Engine::CreateManual();
    for (int i = 0; i < count; ++i) engine->CreateObject("Stays");
    for (auto _ : state) {
        std::vector<GameObject*> made;
        made.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) made.push_back(&engine->CreateObject("Goes"));
        for (GameObject* object : made) engine->Destroy(object);
        engine->RunFrames(1);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyRootsAmongLiving)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
