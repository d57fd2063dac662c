#include "App/GameApp.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <fstream>
#include <iostream>
#include <sstream>

#include "App/GameState.h"
#include "App/Monkey.h"
#include "App/Script.h"
#include "Modules/Social/ModuleSocial.h"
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
#include "Modules/Network/ModuleNetwork.h"
#include "platform/Backend/BackendClient.h"
#include "platform/Ads/VideoAds.h"
#include "platform/Chat/ChatSocket.h"
#include "platform/Clipboard.h"
#include "platform/OutsideWorld.h"
#include "platform/ShareSheet.h"
#include "platform/Social/SocialClient.h"
#include "Scene/BuildIntro.h"
#include "Utils/Random.h"
#include "Scene/GameScene.h"
#include "services/embedded/EmbeddedServices.h"

namespace Tessil::App {

namespace {

constexpr int kFramesPerSecond = 60;
const std::string kIntroScene = "Intro";
const std::string kGameScene = "Game";  // the intro's default

// --server names the back-end; a run without one is offline (--offline, scripts and headless
// runs, whose outputs must not depend on a server being around).
void ConnectBackend(platform::BackendClient& backend, const GameOptions& options) {
    if (options.offline) return;
    if (const std::optional<platform::BackendAddress> address = options.ServerAddress()) {
        platform::BackendConfig config;
        config.baseUrl = address->Url();
        config.caFile = options.serverCa;
        backend.Configure(config);
    }
}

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
    // Likewise only a player at a window gets the desktop's clipboard written.
    engine.AddService<platform::Clipboard>(opensOutside ? platform::Clipboard::Mode::Use : platform::Clipboard::Mode::Record);
    engine.AddService<platform::VideoAds>(platform::VideoAds::ParseSettings(options.videos).value_or(platform::VideoAds::Settings{}));
    // A scripted or headless run saves shared pictures where its test looks, never into a real home.
    if (!opensOutside) engine.Get<platform::ShareSheet>().picturesFolder = engine.Get<engine::Paths>().persistentDataPath() + "/Pictures";
}

// A player at a window with no --server gets the game's own services, on this machine's loopback
// ports, or those of another game already hosting them there.
std::unique_ptr<services::embedded::RunningServices> HostServices(engine::Engine& engine,
                                                                  platform::BackendClient& backend) {
    const std::string dataDir = engine.Get<engine::Paths>().persistentDataPath() + "/server";
    std::string why;
    // The room service checks the moves on the maps this game plays, its own assets' among them.
    const std::string overlay = engine.Get<engine::Paths>().overlayAssetsPath();
    auto services = services::embedded::Start(dataDir, {}, &why, overlay.empty() ? "" : overlay + "/Maps/Default");
    if (!services) {
        engine.log().Error("[Network] The game cannot host its online services (" + why + "); playing offline.");
        return nullptr;
    }
    platform::BackendConfig config;
    config.baseUrl = "http://127.0.0.1:" + std::to_string(services->BackendPort());
    backend.Configure(config);
    // The social network beside it, on its own loopback port.
    platform::SocialConfig social;
    social.baseUrl = "http://127.0.0.1:" + std::to_string(services::embedded::Ports{}.social);
    social.tokenFile = engine.Get<engine::Paths>().persistentDataPath() + "/social-token.json";
    engine.Get<platform::SocialClient>().Configure(social);
    return services;
}

// Script lines as they arrive on a stream (a test driving a running game): each is read only
// once the one before has run.
class StreamScript {
public:
    static constexpr size_t kMaxLineBytes = 64 * 1024;
    explicit StreamScript(std::istream& in) : in_(in) {}

    enum class Next { Command, End, Bad };
    Next Read(ScriptCommand& command, std::string& error) {
        for (;;) {
            std::string line;
            bool ended = true;
            for (char c; in_.get(c);) {
                ended = false;
                if (c == '\n') break;
                if (line.size() >= kMaxLineBytes) {
                    error = "line " + std::to_string(lineNo_ + 1) + ": longer than " + std::to_string(kMaxLineBytes) + " bytes";
                    return Next::Bad;
                }
                line += c;
            }
            if (ended && line.empty()) return Next::End;
            ++lineNo_;
            std::optional<ScriptCommand> parsed = ParseScriptLine(line, lineNo_, error);
            if (!error.empty()) {
                error = "line " + std::to_string(lineNo_) + ": " + error;
                return Next::Bad;
            }
            if (!parsed) continue;
            command = std::move(*parsed);
            return Next::Command;
        }
    }

private:
    std::istream& in_;
    int lineNo_ = 0;
};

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

    int Run(StreamScript& script) {
        engine_.RunFrames(1);
        for (;;) {
            ScriptCommand c;
            std::string error;
            switch (script.Read(c, error)) {
                case StreamScript::Next::End: return 0;
                case StreamScript::Next::Bad: err_ << "script:-:" << error << "\n"; return 2;
                case StreamScript::Next::Command: break;
            }
            if (!Execute(c)) return 2;
            if (quit_ || engine_.QuitRequested()) return 0;
        }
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
            case K::WaitState: return WaitState(c);
            case K::Monkey: return Monkey(c);
            case K::Key:
                engine_.Get<engine::Input>().KeyDown(c.text == "enter"       ? engine::Key::Enter
                                                     : c.text == "backspace" ? engine::Key::Backspace
                                                                             : engine::Key::Escape);
                return Frames(1, c.line);
            case K::Type:
                engine_.Get<engine::Input>().TextInput(c.text);
                return Frames(1, c.line);
            case K::Screenshot:
                if (!engine_.Get<engine::Window>().SaveScreenshot(c.text)) {
                    err_ << "script:" << c.line << ": cannot write screenshot " << c.text << "\n";
                    return false;
                }
                return true;
            case K::State: out_ << DescribeState(scene_) << std::endl; return true;
            // ---- the social-network link's commands
            case K::Focus:
                // As when the player comes back from the browser: the game loses focus, then regains it.
                engine_.OnFocusChanged.Raise(false);
                engine_.OnFocusChanged.Raise(true);
                return Frames(1, c.line);
            case K::Quit: quit_ = true; return true;
            case K::Profile:
                if (scene_.social.social) scene_.social.social->OpenProfile(c.text);
                return Frames(1, c.line);
            case K::Battle:
                if (scene_.social.social) scene_.social.social->SendFriendlyBattleInvite(c.text);
                return Frames(1, c.line);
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
            const auto frameStart = std::chrono::steady_clock::now();
            engine_.RunFrames(1);
            // While looking for or playing an online match the other player runs in real time, and
            // so do the turn clock and the search's time limits: each frame lasts its own time.
            if (const auto* network = scene_.network; network && (network->IsOnlineMatchAsking() || network->IsInRoom() ||
                                                                   (network->NetBehavior() && network->NetBehavior()->IsConnectedToMaster())))
                std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / kFramesPerSecond));
            // The manual clock runs far ahead of the network: a frame with back-end requests in
            // flight lasts at least its own time, so a wait of S seconds gives an answer S real
            // seconds, however fast the frames themselves are.
            if (auto* backend = engine_.FindService<platform::BackendClient>(); backend && backend->InFlight() > 0)
                backend->WaitForAnswer(std::chrono::milliseconds(1000 / kFramesPerSecond));
            // So do frames with the chat connecting or connected: another player's line is a real wait away.
            else if (auto* chat = engine_.FindService<platform::ChatSockets>(); chat && chat->Open() > 0)
                chat->WaitForTraffic(std::chrono::milliseconds(1000 / kFramesPerSecond));
            if (auto* social = engine_.FindService<platform::SocialClient>(); social && social->InFlight() > 0)
                social->WaitForAnswer(std::chrono::milliseconds(1000 / kFramesPerSecond));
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

    // The field's value equals the one written: as JSON when it reads as JSON, else as a string
    // (and a string field also matches the text as written, so playerId 12AB and 1234 both work).
    static bool StateMatches(const nlohmann::json& state, const ScriptCommand& c) {
        const auto field = state.find(c.text);
        if (field == state.end()) return false;
        const nlohmann::json wanted = nlohmann::json::parse(c.value, nullptr, false);
        if (!wanted.is_discarded() && *field == wanted) return true;
        return field->is_string() && field->get<std::string>() == c.value;
    }

    bool WaitState(const ScriptCommand& c) {
        const int frames = static_cast<int>(std::lround(c.seconds * kFramesPerSecond));
        for (int i = 0; i < frames; ++i) {
            if (StateMatches(StateOf(scene_), c)) return true;
            if (!Frames(1, c.line)) return false;
        }
        const nlohmann::json state = StateOf(scene_);
        if (StateMatches(state, c)) return true;
        const auto field = state.find(c.text);
        err_ << "script:" << c.line << ": " << c.text << " is " << (field == state.end() ? "absent" : field->dump())
             << ", not " << c.value << ", after " << c.seconds << " s\n";
        return false;
    }

    bool Monkey(const ScriptCommand& c) {
        bool framesRan = true;
        const bool played = RunMonkey(engine_, c.seed, c.count, [&](int frames) { return framesRan = Frames(frames, c.line); });
        if (played || !framesRan) return played;  // a frame that failed has said why
        err_ << "script:" << c.line << ": the platform's event queue refused an event\n";
        return false;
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

int RunGame(const GameOptions& options, std::ostream& out, std::ostream& err, std::istream* in) {
    std::vector<ScriptCommand> commands;
    const bool scriptFromInput = options.script == "-";
    if (!options.script.empty() && !scriptFromInput) {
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

    // Declared before the engine, so they stop after it: no request of the game is left talking
    // to a server that is already gone.
    std::unique_ptr<services::embedded::RunningServices> hostedServices;
    auto engine = options.script.empty() ? std::make_unique<engine::Engine>() : engine::Engine::CreateManual();
    AddServices(*engine, options);
    auto& backend = engine->Get<platform::BackendClient>();
    ConnectBackend(backend, options);
    if (!options.offline && options.server.empty() && !options.headless) hostedServices = HostServices(*engine, backend);
    Scene::GameSceneOptions sceneOptions;
    sceneOptions.startMatch = !options.map.empty() || !options.mode.empty();
    // A match asked for on the command line comes first; the first-run tutorial waits for a later run.
    sceneOptions.autoStartTutorial = !sceneOptions.startMatch;
    sceneOptions.firstMap = options.map;
    sceneOptions.firstKind = options.mode == "ai"         ? Match::Types::AI
                             : options.mode == "tutorial" ? Match::Types::Tutorial
                                                          : Match::Types::Hotseat;
    sceneOptions.aiLevel = options.aiLevel;
    sceneOptions.aiLevelChosen = options.aiLevelChosen;
    sceneOptions.seed = options.seed;
    sceneOptions.language = options.language;
    sceneOptions.developmentBuild = options.console;
    sceneOptions.onlineMap = options.onlineMap;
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

    if (scriptFromInput) {
        StreamScript script(in ? *in : std::cin);
        return ScriptRunner(*engine, scene, out, err).Run(script);
    }
    if (!options.script.empty()) return ScriptRunner(*engine, scene, out, err).Run(commands);
    engine->Run();
    return 0;
}

}  // namespace Tessil::App
