// What a stored preference costs: every change is an atomic, flushed
// rewrite of the file, so this is the price of a settings slider dragged
// through many values, with a game-sized set of keys already stored.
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

void BM_PrefsSetWritesTheFile(benchmark::State& state) {
    Folder folder;
    auto e = engine::Engine::CreateManual();
    engine::Prefs& prefs = e->AddService<engine::Prefs>(folder.path / "prefs.json");
    for (int i = 0; i < 20; ++i) prefs.SetString("key" + std::to_string(i), "a stored value of some length");
    float volume = 0;
    for (auto _ : state) prefs.SetFloat("SFX", volume += 0.001f);
}
BENCHMARK(BM_PrefsSetWritesTheFile);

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
