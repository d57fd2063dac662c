// What a stored preference costs the main thread, with a game-sized set of keys already
// stored: a frame with a change (a settings slider dragged, a count-up) hands the file to the
// writer thread at the frame's end; Save is the atomic, flushed rewrite itself, which losing
// the focus and quitting still pay on the spot.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Storage/Prefs.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "bacteria-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A settings file of a player who has played a while: twenty values beside the one that changes.
engine::Prefs& PrefsOfTwentyValues(engine::Engine& e, const Folder& folder) {
    engine::Prefs& prefs = e.AddService<engine::Prefs>(folder.path / "prefs.json");
    for (int i = 0; i < 20; ++i) prefs.SetString("key" + std::to_string(i), "a stored value of some length");
    return prefs;
}

void BM_PrefsFrameWithAChange(benchmark::State& state) {
    Folder folder;
    auto e = engine::Engine::CreateManual();
    engine::Prefs& prefs = PrefsOfTwentyValues(*e, folder);
    float volume = 0;
    for (auto _ : state) {
        prefs.SetFloat("SFX", volume += 0.001f);
        e->RunFrames(1);
    }
    prefs.WaitForWrites();
}
BENCHMARK(BM_PrefsFrameWithAChange);

void BM_PrefsSaveWritesTheFile(benchmark::State& state) {
    Folder folder;
    auto e = engine::Engine::CreateManual();
    engine::Prefs& prefs = PrefsOfTwentyValues(*e, folder);
    float volume = 0;
    for (auto _ : state) {
        prefs.SetFloat("SFX", volume += 0.001f);
        prefs.Save();
    }
}
BENCHMARK(BM_PrefsSaveWritesTheFile);

void BM_PrefsSetUnchanged(benchmark::State& state) {
    Folder folder;
    auto e = engine::Engine::CreateManual();
    engine::Prefs& prefs = e->AddService<engine::Prefs>(folder.path / "prefs.json");
    prefs.SetFloat("SFX", 0.5f);
    for (auto _ : state) prefs.SetFloat("SFX", 0.5f);
}
BENCHMARK(BM_PrefsSetUnchanged);

void BM_PrefsGet(benchmark::State& state) {
    auto e = engine::Engine::CreateManual();
    engine::Prefs& prefs = e->AddService<engine::Prefs>(fs::path());
    for (int i = 0; i < 20; ++i) prefs.SetInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("key7"));
}
BENCHMARK(BM_PrefsGet);

}  // namespace
