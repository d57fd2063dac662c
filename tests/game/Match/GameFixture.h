#pragma once
// A whole game scene on a manual clock, without a window: the real modules,
// wired by start-up, on maps a test writes itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio/Audio.h"
#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/EventSystem.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "rules/Maps/Map.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleInput.h"
#include "Scene/GameScene.h"

namespace Tessil::Testing {

// A fresh, empty folder of its own: mkdtemp never hands out one that exists, so a folder left
// behind by a killed run (whose process number is reused later) can never leak into a test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bacteria-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        engine->log().printLevel = engine::LogLevel::Error;
        engine->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        engine::WindowOptions window;
        window.headless = true;
        engine->AddService<engine::Window>(window);
        engine->Get<engine::Input>();
        engine->AddService<engine::Paths>(engine::PathsOptions{dataDir.path().string(), AssetsDir()});
        engine->AddService<engine::Prefs>(dataDir.path() / "prefs.json");
        engine->Get<engine::Resources>();
        engine->Get<engine::Audio>().OnPlayed.Subscribe([this](std::string name) { sounds.push_back(name); });
        engine->Get<engine::TweenManager>();
        engine->Get<engine::EventSystem>();
        Scene::GameSceneOptions options;
        // A hotseat match on the first map, as the command line asks for one; a first run opens the tutorial instead.
        options.startMatch = !AutoStartTutorial();
        options.autoStartTutorial = AutoStartTutorial();
        scene = Scene::BuildGameScene(*engine, options);
        // The computer's choices repeat from run to run, so a failure can be replayed.
        if (scene.ai) scene.ai->fixedSeed = kComputerSeed;
        AddToScene();
        engine->RunFrames(1);  // the launcher starts its match
    }

    virtual std::string AssetsDir() { return BACTERIA_ASSETS_DIR; }
    virtual bool AutoStartTutorial() const { return false; }
    // Runs after the scene is built and started up, before its first frame.
    virtual void AddToScene() {}

    // Starts a match of the kind on a map text of the test's own.
    void Play(const std::string& text, Match::Types kind = Match::Types::Hotseat,
              Maps::Map::Types geometry = Maps::Map::Types::Squares) {
        if (!scene.match->IsEnded()) scene.match->Cancel();
        maps.push_back(std::make_unique<Maps::Map>("test", geometry, Maps::Vector2{0, 0}, "", text));
        switch (kind) {
            case Match::Types::Hotseat: scene.match->SetTypeLocal(); break;
            case Match::Types::AI: scene.match->SetTypeAI(); break;
            case Match::Types::Tutorial: scene.match->SetTypeTutorial(); break;
            case Match::Types::Online: scene.match->SetTypeOnline(); break;
        }
        scene.maps->SelectMap(maps.back().get());
        engine->RunFrames(1);
        sounds.clear();
    }

    Modules::Board::Cells::Cell* CellAt(int x, int y) { return scene.board->CellAt({x, y}); }
    // A click on the cell's view, as the pointer input delivers it.
    void Click(int x, int y) { CellAt(x, y)->view->Click(); }
    void Move(int fx, int fy, int tx, int ty) {
        Click(fx, fy);
        Click(tx, ty);
    }
    // Frames of the manual clock; each first lets a running search of the computer hand in its
    // answer, so tests do not depend on how fast the workers are.
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    }
    // A decision that takes longer than this fails the test instead of hanging it.
    static constexpr auto kDecisionDeadline = std::chrono::seconds(60);
    void Frame() {
        const auto deadline = std::chrono::steady_clock::now() + kDecisionDeadline;
        while (scene.ai && scene.ai->DecisionInFlight()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the computer's decision was still running after "
                              << kDecisionDeadline.count() << " s (seed " << kComputerSeed << ")";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine->RunFrames(1);
    }

    // Rows of the board: 1 and 2 for the sides, - empty, x brick, s hole.
    std::vector<std::string> Board() const {
        std::vector<std::string> rows;
        for (const auto* cell : scene.board->CellsInOrder()) {
            if (static_cast<int>(rows.size()) <= cell->Pos().Y) rows.resize(static_cast<size_t>(cell->Pos().Y) + 1);
            using T = Modules::Board::Cells::Cell::Types;
            char c = cell->Type() == T::Brick ? 'x' : cell->Type() == T::Space ? 's' : '-';
            if (cell->Bacterium) c = cell->Bacterium->Owner() == Player::Types::Blue ? '1' : '2';
            rows[static_cast<size_t>(cell->Pos().Y)] += c;
        }
        return rows;
    }

    static constexpr uint64_t kComputerSeed = 20261225;

    TempDir dataDir;
    std::unique_ptr<engine::Engine> engine;
    Scene::GameScene scene;
    std::vector<std::unique_ptr<Maps::Map>> maps;
    std::vector<std::string> sounds;
    std::vector<std::string> errors;
};

}  // namespace Tessil::Testing
