// The game scene loaded a second time in one run: the new scene's modules
// must be the registered ones, initialised and reachable, and nothing may
// still point to the first scene's objects (the engine-wide cell and
// selection events included; ASan catches a handler run on a freed module).
#include <algorithm>

#include "engine/Core/Scenes.h"
#include "game/Match/GameFixture.h"
#include "Startup.h"

namespace Tessil::Testing {
namespace {

class SceneReload : public GameFixture {
protected:
    void LoadGameScene() {
        auto& scenes = engine->Get<engine::Scenes>();
        if (!scenes.Has("Game"))
            scenes.Register("Game", [this](engine::SceneSteps& steps) {
                Scene::GameSceneOptions options;
                options.startMatch = true;
                options.autoStartTutorial = false;
                Scene::AddGameSceneSteps(*engine, options, scene, steps);
            });
        ASSERT_TRUE(scenes.LoadScene("Game"));
        engine->RunFrames(2);  // the old scene is freed, the new one's launcher starts its match
    }
    std::vector<std::string> RegisteredNames(bool initialisedOnly = false) const {
        std::vector<std::string> names;
        for (auto& [key, module] : engine->Get<ModuleRegistry>().Modules())
            if (!initialisedOnly || module->IsInitialized()) names.push_back(key);
        return names;
    }
    // A copy and a move on a fresh board: every click goes through the engine-wide cell event.
    void PlayAMove() {
        Play("1---\n----\n---2");
        Move(0, 0, 1, 1);
        Wait(1);
        EXPECT_EQ(Board(), (std::vector<std::string>{"1---", "-1--", "---2"}));
    }
};

TEST_F(SceneReload, TheGameSceneWorksWhenActivatedTwice) {
    const std::vector<std::string> firstNames = RegisteredNames(), firstInitialised = RegisteredNames(true);
    ASSERT_FALSE(firstNames.empty());
    LoadGameScene();
    PlayAMove();
    LoadGameScene();

    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(RegisteredNames(), firstNames) << "the second scene's modules, each once";
    EXPECT_EQ(RegisteredNames(true), firstInitialised);
    for (auto& [key, module] : engine->Get<ModuleRegistry>().Modules()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(module->gameObject().IsDestroyed());
        const auto loaded = engine->FindObjectsOfType<Modules::Module>();
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), module), loaded.end()) << "a module of a scene gone";
    }
    EXPECT_EQ(Modules::Module::As<Modules::ModuleMatch>(*engine), scene.match);
    EXPECT_EQ(Modules::Module::As<Modules::ModuleBoard>(*engine), scene.board);
    EXPECT_EQ(engine->FindObjectsOfType<Modules::ModuleMatch>().size(), 1u);
    PlayAMove();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SceneReload, TheRegistryEmptiesWithTheSceneThatFilledIt) {
    ASSERT_FALSE(RegisteredNames().empty());
    for (engine::GameObject* root : std::vector<engine::GameObject*>(engine->Roots())) engine->Destroy(root);
    EXPECT_TRUE(RegisteredNames().empty()) << "destroyed modules are not handed out, even before they are freed";
    engine->RunFrames(1);
    EXPECT_TRUE(RegisteredNames().empty());
    EXPECT_EQ(Modules::Module::As<Modules::ModuleMatch>(*engine), nullptr);
}

}  // namespace
}  // namespace Tessil::Testing
