#pragma once
// The game scene: every module, the camera, the canvas and the start-up
// object, with their scene settings. Building it runs start-up (registry,
// injection, Init), as loading the scene would.
#include "engine/Core/Engine.h"
#include "engine/Core/Scenes.h"
#include "Modules/Match/Match.h"
#include "Scene/BuildChat.h"
#include "Scene/BuildHome.h"
#include "Scene/BuildInterface.h"
#include "Scene/BuildMatchScreens.h"
#include "Scene/BuildSettings.h"
#include "Scene/BuildSocial.h"

namespace engine {
class Camera;
class Canvas;
}

namespace Tessil::Modules {
class ModuleAI;
class ModuleAudio;
class ModuleBacteria;
class ModuleBoard;
class ModuleEffects;
class ModuleInput;
class ModuleLanguage;
class ModuleMain;
class ModuleMaps;
class ModuleMatch;
class ModuleNetwork;
}

namespace Tessil::Scene {

class MatchLauncher;

struct GameScene {
    Modules::ModuleMain* main = nullptr;
    Modules::ModuleAudio* audio = nullptr;
    Modules::ModuleMaps* maps = nullptr;
    Modules::ModuleBoard* board = nullptr;
    Modules::ModuleBacteria* bacteria = nullptr;
    Modules::ModuleMatch* match = nullptr;
    Modules::ModuleInput* input = nullptr;
    Modules::ModuleAI* ai = nullptr;
    Modules::ModuleLanguage* language = nullptr;
    Modules::ModuleEffects* effects = nullptr;
    Modules::ModuleNetwork* network = nullptr;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    MatchLauncher* launcher = nullptr;
    InterfaceScene interface;
    SettingsScene settings;
    HomeScene home;
    SocialScene social;
    ChatScene chat;
    MatchScreens matchScreens;
};

struct GameSceneOptions {
    // Start a match at once instead of showing the home screen (command line, scripts, tests).
    bool startMatch = false;
    bool autoStartTutorial = true;  // the first run opens the tutorial
    std::string firstMap;  // asset name; empty: the first map of the list
    Match::Types firstKind = Match::Types::Hotseat;
    int aiLevel = 2;
    bool aiLevelChosen = false;  // given on the command line: it outranks the operators' title data
    uint64_t seed = 0;  // 0: the computer seeds from the clock
    std::string language;  // a three-letter short code forced for this run; empty: stored or device language
    bool developmentBuild = false;  // shows the log console
    std::string onlineMap;  // the map of every online room this run creates; empty: a random one
};

// Needs the engine's Prefs, Resources and Paths services. Builds everything now.
GameScene BuildGameScene(engine::Engine& engine, const GameSceneOptions& options = {});
// The same build as steps of a scene load; each step fills its part of scene, which must outlive them.
void AddGameSceneSteps(engine::Engine& engine, const GameSceneOptions& options, GameScene& scene,
                       engine::SceneSteps& steps);

}  // namespace Tessil::Scene
