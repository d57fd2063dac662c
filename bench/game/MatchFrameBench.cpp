// Frame time and memory of the game, headless at 540x960 with the software
// renderer: first the home screen with its animated title, then a hotseat
// match on the largest shipped map where both sides play random legal moves
// through the real click path until the match ends, again and again, while
// every frame is timed.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/Audio/Audio.h"
#include "bench/common/BenchOptions.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Renderer.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/EventSystem.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Scene/GameScene.h"

namespace {

using Tessil::Modules::Board::Cells::Cell;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

// One random legal move for the side to move, through cell clicks; false when there is none.
bool ClickRandomMove(Tessil::Scene::GameScene& scene, std::mt19937& random) {
    auto mine = scene.bacteria->OfType(scene.match->CurrentTurn());
    std::shuffle(mine.begin(), mine.end(), random);
    for (const auto& b : mine) {
        auto targets = scene.board->GetNeighbors(b->GetCell(), true);
        const auto jumps = scene.board->GetJumpNeighbors(b->GetCell(), true);
        if (targets.empty() || random() % 4 == 0) targets.insert(targets.end(), jumps.begin(), jumps.end());
        if (targets.empty()) continue;
        Cell* target = targets[random() % targets.size()];
        b->GetCell()->view->Click();
        target->view->Click();
        return true;
    }
    return false;
}

void Report(const char* what, std::vector<double> frameMs) {
    std::sort(frameMs.begin(), frameMs.end());
    const auto at = [&](double q) { return frameMs[static_cast<size_t>(q * static_cast<double>(frameMs.size() - 1))]; };
    std::printf("%s, headless 540x960 software renderer, %zu frames\n", what, frameMs.size());
    std::printf("  frame time ms: median %.3f  p90 %.3f  p99 %.3f  max %.3f\n", at(0.5), at(0.9), at(0.99),
                frameMs.back());
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 0;
    if (const auto exit = bench::ParseCount(argc, argv,
                                            "usage: bench-game [FRAMES]   (frames of each part, at least 60; default 3600)\n"
                                            "       bench-game --help | -h\n",
                                            frames, 3600))
        return *exit;
    frames = std::max(60, frames);
    const auto dataDir = std::filesystem::temp_directory_path() / "bacteria-bench-match";
    std::filesystem::remove_all(dataDir);

    auto engine = engine::Engine::CreateManual();
    engine->log().printLevel = engine::LogLevel::Error;
    engine::WindowOptions window;
    window.headless = true;
    engine->AddService<engine::Window>(window);
    engine->Get<engine::Input>();
    engine->AddService<engine::Paths>(engine::PathsOptions{dataDir.string(), ""});
    engine->AddService<engine::Prefs>(dataDir / "prefs.json");
    engine->Get<engine::Resources>();
    engine->Get<engine::Audio>();
    engine->Get<engine::TweenManager>();
    engine->Get<engine::EventSystem>();
    engine->Get<engine::Renderer>();

    Tessil::Scene::GameSceneOptions options;
    options.autoStartTutorial = false;  // a returning player: the game opens on the home screen
    Tessil::Scene::GameScene scene = Tessil::Scene::BuildGameScene(*engine, options);
    engine->RunFrames(60);
    if (std::getenv("BENCH_NO_BACKGROUND"))
        if (auto* background = engine->FindObject("Background")) background->SetActive(false);

    std::vector<double> homeMs;
    for (int i = 0; i < frames / 3; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        engine->RunFrames(1);
        homeMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    Report("home screen", homeMs);

    const auto* grand = scene.maps->GetMapByName("08_Grand");
    scene.match->SetTypeLocal();
    scene.maps->SelectMap(grand);
    engine->RunFrames(60);
    std::mt19937 random(7);
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    int moves = 0, matches = 0;
    for (int i = 0; i < frames; ++i) {
        // A move every half second, as a quick player would; a new match once one ends.
        if (i % 30 == 0) {
            if (scene.match->IsEnded()) {
                scene.maps->SelectMap(grand);
                ++matches;
            } else if (!scene.bacteria->IsMoveMade() && ClickRandomMove(scene, random)) {
                ++moves;
            }
        }
        const auto begin = std::chrono::steady_clock::now();
        engine->RunFrames(1);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::printf("hotseat match on 08_Grand: moves %d, matches restarted %d\n", moves, matches);
    Report("match", frameMs);
    std::printf("peak memory: %.1f MB\n", PeakMegabytes());
    std::filesystem::remove_all(dataDir);
    return 0;
}
