#pragma once
// The navigation's scene on a bare engine: a headless window, input, tweens
// and the UI event system, the match and language modules, and
// BuildInterface on a 540x960 canvas, started up as the game does. The match
// module is not initialised: tests raise its events themselves. A subclass
// may add objects before start-up (extra dialogs) through AddToScene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"
#include "game/Match/GameFixture.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleUI.h"
#include "Modules/UI/ModuleView.h"
#include "Scene/BuildInterface.h"
#include "Startup.h"

namespace Tessil::Testing {

class InterfaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        engine->log().printToStderr = false;
        // This scene has the navigation without the board, the sounds or the wallet, so the
        // injector's reports of what it could not fill are expected here, and kept apart.
        engine->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level != engine::LogLevel::Error) return;
            (text.starts_with("[Injection] ") ? emptyFields : errors).push_back(text);
        });
        engine::WindowOptions window;
        window.headless = true;
        engine->AddService<engine::Window>(window);
        engine->Get<engine::Input>();
        engine->AddService<engine::Paths>(engine::PathsOptions{dataDir.path().string(), BACTERIA_ASSETS_DIR});
        engine->AddService<engine::Prefs>(dataDir.path() / "prefs.json");
        engine->Get<engine::Resources>();
        engine->Get<engine::TweenManager>();
        engine->Get<engine::EventSystem>();
        AddServices();

        engine::GameObject& modules = engine->CreateObject("Modules");
        match = &modules.AddComponent<Modules::ModuleMatch>();
        match->name = "Match";
        match->initOnStart = false;  // the tests play its part by raising its events
        language = &engine->CreateObject("Language", &modules).AddComponent<Modules::ModuleLanguage>();
        language->name = "Language";
        language->initOrder = 1;
        language->deviceLanguage = [] { return Modules::SystemLanguage::English; };

        canvas = &engine->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        ui = Scene::BuildInterface(*engine, *canvas, DevelopmentBuild(), TabsOfComingScreens());
        AddToScene();
        engine->CreateObject("Startup").AddComponent<Startup>();
        engine->RunFrames(1);
    }

    virtual bool DevelopmentBuild() const { return false; }
    virtual bool TabsOfComingScreens() const { return false; }
    virtual void AddServices() {}
    virtual void AddToScene() {}

    void Frames(int n) { engine->RunFrames(n); }
    void Wait(double seconds) { engine->RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

    // A touch that begins and ends on the screen point (logical pixels), over a few frames.
    void Tap(engine::Vec2 point) {
        auto& input = engine->Get<engine::Input>();
        input.PointerDown(0, point);
        Frames(1);
        input.PointerUp(0, point);
        Frames(1);
    }
    // A tap on the middle of an object's rectangle.
    void Tap(const engine::GameObject& object) {
        const engine::Rect r = object.GetComponent<engine::RectTransform>()->ScreenRect();
        Tap(engine::Vec2{r.x + r.width / 2, r.y + r.height / 2});
    }
    void PressBack() {
        engine->Get<engine::Input>().KeyDown(engine::Key::Escape);
        Frames(1);
    }

public:
    Modules::ModuleView& views() { return *ui.views; }
    Modules::ModuleDialog& dialogs() { return *ui.dialogs; }

    TempDir dataDir;
    std::unique_ptr<engine::Engine> engine;
    Modules::ModuleMatch* match = nullptr;
    Modules::ModuleLanguage* language = nullptr;
    engine::GameObject* canvas = nullptr;
    Scene::InterfaceScene ui;
    std::vector<std::string> errors;
    std::vector<std::string> emptyFields;  // the injector's reports
};

}  // namespace Tessil::Testing
