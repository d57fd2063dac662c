#pragma once
// The whole game scene with the home screen, the map list and the settings
// dialog built into it, on a manual clock, as the game will run it: the
// first match the scene's stand-in launcher starts is cancelled and the
// launcher switched off, so the test begins on the home screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio/Audio.h"
#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Renderer.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "game/Match/GameFixture.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleSettings.h"
#include "Modules/Store/ModuleStore.h"
#include "Modules/UI/ModuleView.h"
#include "platform/OutsideWorld.h"
#include "Scene/BuildHome.h"
#include "Scene/BuildSettings.h"
#include "Scene/GameScene.h"
#include "Scene/MatchLauncher.h"
#include "UI/Dialogs/DialogSettings.h"
#include "UI/View.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::Testing {

class LobbyFixture : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    void Start(int width = 540, int height = 960, const std::string& language = "eng") {
        engine = engine::Engine::CreateManual();
        engine->log().printToStderr = false;
        engine->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        engine::WindowOptions window;
        window.headless = true;
        window.width = width;
        window.height = height;
        engine->AddService<engine::Window>(window);
        engine->Get<engine::Input>();
        engine->AddService<engine::Paths>(engine::PathsOptions{dataDir.path().string(), BACTERIA_ASSETS_DIR});
        auto& prefs = engine->AddService<engine::Prefs>(dataDir.path() / "prefs.json");
        prefs.SetInt("timesPlayed", 1);  // a returning player: the first-run tutorial stays away
        engine->Get<engine::Resources>();
        engine->Get<engine::Audio>().OnPlayed.Subscribe([this](std::string name) { sounds.push_back(name); });
        engine->Get<engine::TweenManager>();
        engine->Get<engine::EventSystem>();
        if (withRenderer) engine->Get<engine::Renderer>();

        if (beforeScene) beforeScene();
        Scene::GameSceneOptions options;
        options.language = language;
        scene = Scene::BuildGameScene(*engine, options);
        settings = scene.settings;
        home = scene.home;
        engine->RunFrames(1);  // a stand-in launcher starts its match here
        // The home screen takes over from it: it would start a match on every tap.
        for (auto* launcher : engine->FindObjectsOfType<Scene::MatchLauncher>()) launcher->gameObject().SetActive(false);
        if (engine::GameObject* status = engine->FindObject("txtStatus")) status->SetActive(false);
        if (!scene.match->IsEnded()) scene.match->Cancel();
        engine->RunFrames(1);
        if (CurrentView() != scene.interface.home) scene.interface.views->ShowView(scene.interface.home);
        engine->RunFrames(1);
        sounds.clear();
    }

    void Frames(int n) { engine->RunFrames(n); }
    void Wait(double seconds) { engine->RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

    // A touch that begins and ends on the middle of the object's rectangle, over a few frames.
    void Tap(const engine::GameObject& object) {
        const engine::Rect r = object.GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vec2 point{r.x + r.width / 2, r.y + r.height / 2};
        auto& input = engine->Get<engine::Input>();
        input.PointerDown(0, point);
        Frames(1);
        input.PointerUp(0, point);
        Frames(1);
    }

    UI::View* CurrentView() const { return scene.interface.views->lastView(); }

    bool withRenderer = false;
    // Runs once the engine's services are there, before the scene is built and started.
    std::function<void()> beforeScene;
    TempDir dataDir;
    std::unique_ptr<engine::Engine> engine;
    Scene::GameScene scene;
    Scene::SettingsScene settings;
    Scene::HomeScene home;
    std::vector<std::string> sounds;
    std::vector<std::string> errors;
    // The links the game asked the outside world to open (a test's world only records them).
    std::vector<std::string> OpenedLinks() const {
        std::vector<std::string> links;
        for (const auto& request : engine->Get<platform::OutsideWorld>().Requests())
            if (request.kind == "link") links.push_back(request.target);
        return links;
    }
};

}  // namespace Tessil::Testing
