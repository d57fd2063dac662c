/*
 * Puts the game scene together as a queue of steps: the world and its modules, then the canvas
 * with its interface, then the screens, then the match screens, and last the fade overlay and the
 * start-up object. The steps write their pointers into one shared GameScene, and later steps read
 * what earlier ones left there, so their order is fixed. Modules are created and wired here, but
 * it is the Startup component added at the end that initialises them. Cells and bacteria are not
 * built up front: the board and bacteria modules get factories that make a view on request.
 */
#include "Scene/GameScene.h"

#include <cmath>

#include "Art/BacteriumClips.h"
#include "Art/BoardArt.h"
#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/Physics2D/Collider2D.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Bacteria/View.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleEffects.h"
#include "Modules/ModuleInput.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Scene/BuildHome.h"
#include "Scene/BuildInterface.h"
#include "Scene/BuildMatchScreens.h"
#include "Scene/BuildSettings.h"
#include "Scene/MatchLauncher.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "Startup.h"
#include "Utils/FocusEventListener.h"

namespace Tessil::Scene {

namespace {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

// Sorting orders of the world: background, cells, sleeves, bacteria, faces, sleep fx.
constexpr int kOrderBackground = -100;
constexpr int kOrderCell = 0;
constexpr int kOrderSleeve = 5;
constexpr int kOrderBody = 10;
constexpr int kOrderEye = 11;
constexpr int kOrderLid = 12;
constexpr int kOrderSleepFx = 13;

constexpr int kEffectsCanvasOrder = 100;

// Gives the module a child object of its own and sets its name and start-up settings. These are
// plain fields, so they have to be set before Startup is added and reads the scene.
template <class T>
T& AddModule(engine::Engine& engine, GameObject& parent, const std::string& name, int initOrder) {
    GameObject& object = engine.CreateObject(name, &parent);
    T& module = object.AddComponent<T>();
    module.name = name;
    module.initOrder = initOrder;
    module.initOnStart = true;
    return module;
}

// Returns the renderer, so a caller can tint the sprite or reach its object through gameObject().
// The position is local to the parent. The parts of a bacterium share z 0, so the sorting order is
// what layers them.
SpriteRenderer& AddSprite(engine::Engine& engine, GameObject& parent, const std::string& name,
                          const engine::SpritePtr& sprite, int order, Vec3 position = {}) {
    GameObject& object = engine.CreateObject(name, &parent);
    object.localPosition = position;
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = order;
    return renderer;
}

// Leaves the sprite unset, since the square and hexagon sprites are handed to the board
// separately. The collider follows the cell's shape: a box around a hexagon would reach into the
// neighbouring cells at its corners.
Modules::Board::Cells::View* MakeCellView(engine::Engine& engine, GameObject& parent, bool hexagons) {
    GameObject& object = engine.CreateObject("Cell", &parent);
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sortingOrder = kOrderCell;
    auto& view = object.AddComponent<Modules::Board::Cells::View>();
    view.renderer = &renderer;
    if (hexagons) {
        // Flat-topped hexagon, as drawn.
        std::vector<Vec2> points;
        // The corners start on the x axis and step by 60 degrees: i = 0 gives (half the width, 0),
        // and i = 1 lies a quarter of the width to the right. Corners at the far left and right
        // are what leave flat edges at the top and bottom.
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
            points.push_back({Art::kHexCellWidth / 2 * std::cos(a), Art::kHexCellHeight / 2 * std::sin(a)});
        }
        object.AddComponent<engine::PolygonCollider2D>().points = points;
    } else {
        object.AddComponent<engine::BoxCollider2D>().size = {Art::kSquareCellSize, Art::kSquareCellSize};
    }
    return &view;
}

// Builds a root with three children: the sleeve, the body and the sleep effect. Eyes and lids hang
// under the body, so they move with it. The sleeve has an animation component apart from the
// body's, so the two can play different clips at once. The clip data is shared between views and
// not copied.
Modules::Bacteria::View* MakeBacteriumView(engine::Engine& engine, GameObject& parent, const Art::BacteriumArt& art,
                                           const std::shared_ptr<const engine::AnimData>& bodyClips,
                                           const std::shared_ptr<const engine::AnimData>& sleeveClips,
                                           const std::shared_ptr<const engine::AnimData>& sleepClips) {
    GameObject& root = engine.CreateObject("Bacteria", &parent);
    root.SetActive(false);  // the rules activate it once it stands on its cell

    // The sleeve sits under the body so it seems to grow out of it.
    GameObject& sleeve = AddSprite(engine, root, "Sleeve", art.sleeve, kOrderSleeve).gameObject();
    auto& sleeveAnimation = sleeve.AddComponent<engine::ClipAnimation>();
    sleeveAnimation.data = sleeveClips;

    GameObject& body = AddSprite(engine, root, "Body", art.body, kOrderBody).gameObject();
    const float eyeX = 0.1f, eyeY = 0.06f;
    AddSprite(engine, body, "EyeL", art.eye, kOrderEye, {-eyeX, eyeY, 0});
    AddSprite(engine, body, "EyeR", art.eye, kOrderEye, {eyeX, eyeY, 0});
    // The lids lie exactly over the eyes, one order higher, and start fully transparent, so the
    // eyes look open until a lid's alpha is raised.
    AddSprite(engine, body, "LidL", art.eyelid, kOrderLid, {-eyeX, eyeY, 0}).color.a = 0;
    AddSprite(engine, body, "LidR", art.eyelid, kOrderLid, {eyeX, eyeY, 0}).color.a = 0;

    GameObject& sleepFx = engine.CreateObject("SleepFx", &root);
    sleepFx.localPosition = {0.2f, 0.22f, 0};
    AddSprite(engine, sleepFx, "Z1", art.sleepZ, kOrderSleepFx);
    AddSprite(engine, sleepFx, "Z2", art.sleepZ, kOrderSleepFx, {0.1f, 0.14f, 0}).gameObject().localScale = {0.7f, 0.7f, 1};
    sleepFx.AddComponent<engine::ClipAnimation>().data = sleepClips;
    // Starts hidden. The view keeps this object in psSleepFx, so a single SetActive can switch
    // both letters and their animation.
    sleepFx.SetActive(false);

    auto& bodyAnimation = root.AddComponent<engine::ClipAnimation>();
    bodyAnimation.data = bodyClips;
    auto& view = root.AddComponent<Modules::Bacteria::View>();
    view.bodyAnimation = &bodyAnimation;
    view.sleeveAnimation = &sleeveAnimation;
    view.psSleepFx = &sleepFx;
    return &view;
}

}  // namespace

// Queues the steps without running any. The lambdas hold engine and scene by reference but copy
// the options, so the caller's options may be gone by the time the load runs.
void AddGameSceneSteps(engine::Engine& engine, const GameSceneOptions& options, GameScene& scene,
                       engine::SceneSteps& steps) {
    // ---- the world: camera, backdrop, modules, cells and bacteria (their art is drawn here)
    steps.Add([&engine, options, &scene] {
        GameObject& cameraObject = engine.CreateObject("Main Camera");
        cameraObject.localPosition = {0, 0, -10};
        scene.camera = &cameraObject.AddComponent<engine::Camera>();
        scene.camera->orthographicSize = 6.6f;  // the widest shipped boards fit the portrait width
        // The board (z 0), the bacteria (z 5) and the backdrop (z 10) are drawn; a board or its
        // bacteria put away at z 100 lie beyond the far plane and vanish with it.
        scene.camera->farClipPlane = 50;
        scene.camera->backgroundColor = Art::Palette::Background;

        const Art::BoardArt boardArt = Art::DrawBoardArt();
        // A child of the camera, so its z is local: -10 for the camera plus 20 puts the backdrop
        // at world z 10. That is behind the board and the bacteria but well within the far plane,
        // and it follows the camera when that moves.
        AddSprite(engine, cameraObject, "Background", boardArt.background, kOrderBackground, {0, 0, 20});

        GameObject& modules = engine.CreateObject("Modules");
        scene.main = &AddModule<Modules::ModuleMain>(engine, modules, "Main", InitOrder::Main);
        scene.main->camera = scene.camera;
        scene.main->FocusEventListener = &modules.AddComponent<Utils::FocusEventListener>();
        scene.audio = &AddModule<Modules::ModuleAudio>(engine, modules, "Audio", InitOrder::Audio);
        scene.maps = &AddModule<Modules::ModuleMaps>(engine, modules, "Maps", InitOrder::Maps);
        scene.board = &AddModule<Modules::ModuleBoard>(engine, modules, "Board", InitOrder::Board);
        scene.bacteria = &AddModule<Modules::ModuleBacteria>(engine, modules, "Bacteria", InitOrder::Bacteria);
        scene.match = &AddModule<Modules::ModuleMatch>(engine, modules, "Match", InitOrder::Match);
        scene.input = &AddModule<Modules::ModuleInput>(engine, modules, "Input", InitOrder::Input);
        scene.ai = &AddModule<Modules::ModuleAI>(engine, modules, "AI", InitOrder::AI);
        // The run's options go straight into the module's fields, so they are in place before the
        // last step starts the initialisation.
        scene.ai->difficulty = options.aiLevel;
        scene.ai->difficultyChosen = options.aiLevelChosen;
        scene.ai->fixedSeed = options.seed;
        // Every user-interface module comes after the language.
        scene.language = &AddModule<Modules::ModuleLanguage>(engine, modules, "Language", InitOrder::Language);
        scene.language->forcedShortCode = options.language;
        scene.effects = &AddModule<Modules::ModuleEffects>(engine, modules, "Effects", InitOrder::Effects);
        scene.effects->coinSprite = Art::DrawUiArt().icons.coin;
        scene.network = &AddModule<Modules::ModuleNetwork>(engine, modules, "Network", InitOrder::Network);

        Modules::ModuleBoard* board = scene.board;
        board->cellSprites = boardArt.squareCells;
        board->hexSprites = boardArt.hexCells;
        // The cell shape is looked up at each call, because no map is selected yet when this step
        // runs. Without a map the test is false and the cell gets the square collider. The board
        // pointer is copied into the lambda, since the factory lives on after the step.
        board->viewRef = [&engine, board](GameObject& parent) {
            return MakeCellView(engine, parent, board->Map() && !board->Map()->OfTypeSquares());
        };

        auto bodyClips = Art::BacteriumBodyClips();
        auto sleeveClips = Art::SleeveClips();
        auto sleepClips = Art::SleepFxClips();
        // Drawn once for each colour. The factories hold copies of the shared pointers, so the art
        // outlives this step's locals and new bacteria need no redrawing.
        auto blueArt = std::make_shared<Art::BacteriumArt>(Art::DrawBacteriumArt(true));
        auto redArt = std::make_shared<Art::BacteriumArt>(Art::DrawBacteriumArt(false));
        scene.bacteria->viewRefs[0] = [&engine, blueArt, bodyClips, sleeveClips, sleepClips](GameObject& parent) {
            return MakeBacteriumView(engine, parent, *blueArt, bodyClips, sleeveClips, sleepClips);
        };
        scene.bacteria->viewRefs[1] = [&engine, redArt, bodyClips, sleeveClips, sleepClips](GameObject& parent) {
            return MakeBacteriumView(engine, parent, *redArt, bodyClips, sleeveClips, sleepClips);
        };
    });

    // ---- user interface: screens, dialogs, notices and the tab bar (the interface art is drawn here)
    steps.Add([&engine, options, &scene] {
        GameObject& canvasObject = engine.CreateObject("Canvas");
        scene.canvas = &canvasObject.AddComponent<engine::Canvas>();
        canvasObject.AddComponent<engine::RectTransform>();
        canvasObject.AddComponent<engine::GraphicRaycaster>();  // the event system finds touches through it
        scene.interface = BuildInterface(engine, canvasObject, options.developmentBuild);
    });
    // scene.interface is read when the step runs. At the time of queuing it was still empty, so
    // copying it into the lambda would pass on null pointers.
    steps.Add([&engine, &scene] {
        BuildScreens(engine, scene.interface);
        scene.settings = BuildSettings(engine, scene.interface);
        scene.home = BuildHome(engine);
        scene.social = BuildSocial(engine);
    });
    // Needs the AI module from the first step and the interface from the second. The tutorial it
    // leaves in scene.matchScreens is read by the launcher below.
    steps.Add([&engine, options, &scene] {
        MatchScreensOptions matchScreens;
        matchScreens.autoStartTutorial = options.autoStartTutorial;
        scene.matchScreens = BuildMatchScreens(engine, scene.interface, scene.ai, matchScreens);
    });

    steps.Add([&engine, options, &scene] {
        // Over every screen and dialog, and never in the way of a touch.
        GameObject& effectsCanvas = engine.CreateObject("Effects Canvas");
        effectsCanvas.AddComponent<engine::Canvas>().sortOrder = kEffectsCanvasOrder;
        effectsCanvas.AddComponent<engine::RectTransform>();
        GameObject& fade = Kit::FullScreen(engine, effectsCanvas, "imgFade");
        // The effects module was created in the first step, but its fade image can be set only now
        // that this canvas exists.
        scene.effects->imgFade = &fade.AddComponent<engine::UIImage>();
        scene.effects->imgFade->raycastTarget = false;

        // Without this option no launcher is made and scene.launcher stays null. Its tutorial
        // pointer comes from the match screens, so this has to follow the step that builds them.
        if (options.startMatch) {
            GameObject& launcherObject = engine.CreateObject("MatchLauncher");
            scene.launcher = &launcherObject.AddComponent<MatchLauncher>();
            scene.launcher->maps = scene.maps;
            scene.launcher->match = scene.match;
            scene.launcher->mapName = options.firstMap;
            scene.launcher->kind = options.firstKind;
            scene.launcher->tutorial = scene.matchScreens.tutorial;
        }

        // Last: start-up registers, injects and initialises everything above.
        engine.CreateObject("Startup").AddComponent<Startup>();
    });
}

// Queues the steps and runs them in one call. The lambdas that write to the local scene finish
// inside RunAll, and the factories left in the modules hold the engine and the board but not the
// scene. That is why it can be returned by value; a factory that captured it could be left with a
// dangling reference.
GameScene BuildGameScene(engine::Engine& engine, const GameSceneOptions& options) {
    GameScene scene;
    engine::SceneSteps steps;
    AddGameSceneSteps(engine, options, scene, steps);
    steps.RunAll();
    return scene;
}

}  // namespace Tessil::Scene
