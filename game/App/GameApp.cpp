#include "App/GameApp.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <fstream>
#include <iostream>
#include <sstream>

#include "App/GameState.h"
#include "App/Script.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Scenes.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Renderer.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/ReadFile.h"
#include "engine/Storage/Resources.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Selectable.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Maps/ModuleMaps.h"
#include "platform/OutsideWorld.h"
#include "Scene/BuildIntro.h"
#include "Utils/Random.h"
#include "Scene/GameScene.h"

namespace Tessil::App {

namespace {

constexpr int kFramesPerSecond = 60;
const std::string kIntroScene = "Intro";
const std::string kGameScene = "Game";  // the intro's default

// The services in the order the frame needs them: the window pumps events before input reads them.
void AddServices(engine::Engine& engine, const GameOptions& options) {
    engine::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.headless = options.headless;
    engine.AddService<engine::Window>(window);
    engine.Get<engine::Input>();
    engine::PathsOptions paths;
    paths.dataDir = options.dataDir;
    paths.overlayAssetsDir = options.assetsDir;  // looked in first; the shipped assets stay behind it
    engine.AddService<engine::Paths>(paths);
    engine.AddService<engine::Prefs>(std::filesystem::path(engine.Get<engine::Paths>().persistentDataPath()) / "prefs.json");
    engine.Get<engine::Resources>();
    engine.Get<engine::Audio>();
    engine.Get<engine::TweenManager>();
    engine.Get<engine::EventSystem>();
    engine.Get<engine::Renderer>();
    // Only a player at a window is handed on to the mail application or the browser: a headless or
    // scripted run (a monkey run taps "Contact support" too) records the request in the log.
    const bool opensOutside = !options.headless && !options.recordOutside;
    engine.AddService<platform::OutsideWorld>(opensOutside ? platform::OutsideWorld::Mode::Open
                                                   : platform::OutsideWorld::Mode::Record);
}

class ScriptRunner {
public:
    ScriptRunner(engine::Engine& engine, const Scene::GameScene& scene, std::ostream& out, std::ostream& err)
        : engine_(engine), scene_(scene), out_(out), err_(err) {}

    int Run(const std::vector<ScriptCommand>& commands) {
        engine_.RunFrames(1);  // the scene's first frame: the first match starts
        for (const ScriptCommand& c : commands) {
            if (!Execute(c)) return 2;
            if (quit_ || engine_.QuitRequested()) break;
        }
        return 0;
    }

private:
    bool Execute(const ScriptCommand& c) {
        using K = ScriptCommand::Kind;
        switch (c.kind) {
            case K::Wait: return Frames(static_cast<int>(std::lround(c.seconds * kFramesPerSecond)), c.line);
            case K::Tap: return Tap({c.x, c.y}, c.line);
            case K::Cell: return TapCell(c);
            case K::Press: return Press(c);
            case K::Until: return Until(c);
            case K::Monkey: return Monkey(c);
            case K::Key:
                engine_.Get<engine::Input>().KeyDown(engine::Key::Escape);
                return Frames(1, c.line);
            case K::Screenshot:
                if (!engine_.Get<engine::Window>().SaveScreenshot(c.text)) {
                    err_ << "script:" << c.line << ": cannot write screenshot " << c.text << "\n";
                    return false;
                }
                return true;
            case K::State: out_ << DescribeState(scene_) << std::endl; return true;
            case K::Quit: quit_ = true; return true;
        }
        return true;
    }

    // Frames of the manual clock. A frame waits, in real time, for a search still running on the
    // workers, so a script plays the same however fast or loaded the machine is.
    bool Frames(int count, int line) {
        for (int i = 0; i < count; ++i) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (scene_.ai && scene_.ai->DecisionInFlight()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    err_ << "script:" << line << ": the computer did not decide within 60 s\n";
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            engine_.RunFrames(1);
        }
        return true;
    }

    // A press and a release one frame apart, through the same path as the mouse.
    bool Tap(engine::Vec2 p, int line) {
        auto& input = engine_.Get<engine::Input>();
        input.PointerDown(0, p);
        if (!Frames(1, line)) return false;
        input.PointerUp(0, p);
        return Frames(1, line);
    }

    bool Press(const ScriptCommand& c) {
        std::vector<std::string> path;
        for (size_t start = 0;;) {
            const size_t slash = c.text.find('/', start);
            path.push_back(c.text.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        std::vector<engine::RectTransform*> found;
        for (engine::Selectable* s : engine_.FindObjectsOfType<engine::Selectable>()) {
            engine::GameObject& o = s->gameObject();
            if (!o.activeInHierarchy() || o.name != path.back() || !o.GetComponent<engine::RectTransform>()) continue;
            // The other names, right to left, among the ancestors, nearest first.
            size_t want = path.size() - 1;
            for (const engine::GameObject* a = o.parent(); a && want > 0; a = a->parent())
                if (a->name == path[want - 1]) --want;
            if (want == 0) found.push_back(o.GetComponent<engine::RectTransform>());
        }
        if (found.size() != 1) {
            err_ << "script:" << c.line << ": " << (found.empty() ? "no active button " : "more than one active button ")
                 << c.text << (found.empty() ? "" : "; name a parent too, as in Parent/" + path.back()) << "\n";
            return false;
        }
        const engine::Rect r = found[0]->ScreenRect();
        const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        const engine::Vec2 screen = engine::LogicalScreenSize(engine_);
        if (!engine::Rect{0, 0, screen.x, screen.y}.Contains(centre)) {
            err_ << "script:" << c.line << ": " << c.text << " is off the screen\n";
            return false;
        }
        return Tap(centre, c.line);
    }

    bool Until(const ScriptCommand& c) {
        const int frames = static_cast<int>(std::lround(c.seconds * kFramesPerSecond));
        for (int i = 0; i < frames; ++i) {
            if (CurrentScreen(scene_) == c.text) return true;
            if (!Frames(1, c.line)) return false;
        }
        if (CurrentScreen(scene_) == c.text) return true;
        err_ << "script:" << c.line << ": the screen is \"" << CurrentScreen(scene_) << "\", not " << c.text
             << ", after " << c.seconds << " s\n";
        return false;
    }

    bool Monkey(const ScriptCommand& c) {
        Utils::Random random(c.seed);
        const engine::Vec2 screen = engine::LogicalScreenSize(engine_);
        for (int i = 0; i < c.count && !engine_.QuitRequested(); ++i) {
            const int roll = random.Next(100);
            bool ok = true;
            if (roll < 85) {
                ok = Tap({static_cast<float>(random.Next(static_cast<int>(screen.x))),
                          static_cast<float>(random.Next(static_cast<int>(screen.y)))},
                         c.line);
            } else if (roll < 90) {
                engine_.Get<engine::Input>().KeyDown(engine::Key::Escape);
                ok = Frames(1, c.line);
            } else {
                ok = Frames(random.Range(6, 60), c.line);  // a tenth of a second to one second
            }
            if (!ok) return false;
        }
        return true;
    }

    bool TapCell(const ScriptCommand& c) {
        const auto* cell = scene_.board ? scene_.board->CellAt({c.cellX, c.cellY}) : nullptr;
        if (!cell || !cell->view) {
            err_ << "script:" << c.line << ": there is no cell " << c.cellX << "," << c.cellY << " on the board\n";
            return false;
        }
        const engine::Vec3 world = cell->view->gameObject().WorldPosition();
        return Tap(scene_.camera->WorldToScreenPoint(world), c.line);
    }

    engine::Engine& engine_;
    const Scene::GameScene& scene_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
};

}  // namespace

int RunGame(const GameOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string why;
        const std::optional<std::string> text = engine::ReadWholeFile(options.script, &why, kMaxScriptBytes);
        if (!text) {
            err << "cannot read script " << options.script << (why.empty() ? ": no such file" : ": " + why) << "\n";
            return 2;
        }
        ScriptParseResult parsed = ParseScript(*text);
        if (parsed.errorLine) {
            err << options.script << ":" << *parsed.errorLine << ": " << parsed.error << "\n";
            return 2;
        }
        commands = std::move(parsed.commands);
    }

    auto engine = options.script.empty() ? std::make_unique<engine::Engine>() : engine::Engine::CreateManual();
    AddServices(*engine, options);
    Scene::GameSceneOptions sceneOptions;
    sceneOptions.startMatch = !options.map.empty() || !options.mode.empty();
    // A match asked for on the command line comes first; the first-run tutorial waits for a later run.
    sceneOptions.autoStartTutorial = !sceneOptions.startMatch;
    sceneOptions.firstMap = options.map;
    sceneOptions.firstKind = options.mode == "ai"         ? Match::Types::AI
                             : options.mode == "tutorial" ? Match::Types::Tutorial
                                                          : Match::Types::Hotseat;
    sceneOptions.aiLevel = options.aiLevel;
    sceneOptions.seed = options.seed;
    sceneOptions.language = options.language;
    sceneOptions.developmentBuild = options.console;
    // A match asked for on the command line starts at once; otherwise the intro loads the game.
    Scene::GameScene scene;
    auto& scenes = engine->Get<engine::Scenes>();
    scenes.Register(kGameScene, [&engine, &scene, sceneOptions](engine::SceneSteps& steps) {
        Scene::AddGameSceneSteps(*engine, sceneOptions, scene, steps);
    });
    scenes.Register(kIntroScene, [&engine](engine::SceneSteps& steps) {
        steps.Add([&engine] { Scene::BuildIntro(*engine); });
    });
    scenes.LoadScene(sceneOptions.startMatch ? kGameScene : kIntroScene);
    if (!options.map.empty() && !scene.maps->GetMapByName(options.map)) {
        err << "unknown map: " << options.map << " (maps:";
        for (const auto& map : scene.maps->Maps()) err << " " << map.Name();
        err << ")\n";
        return 2;
    }

    if (!options.script.empty()) return ScriptRunner(*engine, scene, out, err).Run(commands);
    engine->Run();
    return 0;
}

}  // namespace Tessil::App
