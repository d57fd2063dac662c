/*
 * Plays the intro frame by frame on a manually stepped engine and checks its timeline: half a
 * second from black to clear, then loading with a percentage, then one second back to black before
 * the game scene takes over. SetUp registers both scenes, loads the intro and keeps pointers to
 * its fade image and status text. The test samples these after each frame until the activation
 * event for the game scene arrives, and compares the recorded times and values afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Scenes.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Intro.h"
#include "Scene/BuildIntro.h"

namespace Tessil::Testing {
namespace {

// The intro with its default timings, loading a three-step stand-in for the game scene.
class IntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        engine->log().printToStderr = false;
        // The result is dropped; the call makes sure the tween manager is there before the intro
        // is built.
        engine->Get<engine::TweenManager>();
        scenes = &engine->Get<engine::Scenes>();
        // Three equal steps give the percentages checked later: 0, 1/3, 2/3 and 3/3, cut to whole
        // numbers as 0%, 33%, 66% and 100%.
        scenes->Register("Game", [this](engine::SceneSteps& steps) {
            for (int i = 0; i < 3; ++i) steps.Add([this] { engine->CreateObject("game part"); });
        });
        scenes->Register("Intro", [this](engine::SceneSteps& steps) {
            steps.Add([this] { intro = &Scene::BuildIntro(*engine); });
        });
        scenes->LoadScene("Intro");
        // The intro is already built here, as LoadScene has run its step by the time it returns.
        fade = intro->imgFade;
        status = intro->txtStatus;
    }

    double Now() const { return engine->time().unscaledTime; }

    std::unique_ptr<engine::Engine> engine;
    engine::Scenes* scenes = nullptr;
    Intro* intro = nullptr;
    engine::UIImage* fade = nullptr;
    engine::Text* status = nullptr;
};

TEST_F(IntroTest, FadesInLoadsThenGoesBlackBeforeTheGameScene) {
    EXPECT_FLOAT_EQ(fade->color.a, 1) << "it opens on black";
    double loadStarted = -1, barFull = -1, activated = -1;
    float alphaAtQuarterSecond = -1, alphaAtActivation = -1;
    std::set<std::string> percentages;
    scenes->OnSceneActivated.Subscribe([&](const std::string& name) {
        if (name == "Game") activated = Now();
    });
    // At 60 frames a second this gives up after 300 frames, or five seconds, if the game scene
    // never activates.
    for (int frame = 0; frame < 60 * 5 && activated < 0; ++frame) {
        engine->RunFrames(1);
        // Half a frame either side of 0.25 s picks out the one frame nearest to it.
        if (std::abs(Now() - 0.25) < 0.5 / 60) alphaAtQuarterSecond = fade->color.a;
        if (loadStarted < 0 && scenes->loading()) loadStarted = Now();
        // The image and text belong to the intro, so they are not read once the game scene has
        // taken over. The alpha kept is that of the last frame before.
        if (activated < 0) {
            percentages.insert(status->text);
            alphaAtActivation = fade->color.a;
            if (barFull < 0 && status->text == "100%") barFull = Now();
        }
    }
    EXPECT_NEAR(alphaAtQuarterSecond, 0.5f, 0.05f) << "clear after half a second";
    EXPECT_NEAR(loadStarted, 0.5, 1.5 / 60) << "loading starts half a second in";
    EXPECT_EQ(percentages, (std::set<std::string>{"0%", "33%", "66%", "100%"}));
    ASSERT_GT(activated, 0) << "the game scene never took over";
    EXPECT_NEAR(activated - barFull, 1.0, 2.5 / 60) << "one second of fading to black";
    EXPECT_FLOAT_EQ(alphaAtActivation, 1) << "black when the game scene is shown";
    engine->RunFrames(1);
    EXPECT_EQ(engine->FindObjectOfType<Intro>(), nullptr) << "the intro is gone";
    EXPECT_NE(engine->FindObject("game part"), nullptr);
}

}  // namespace
}  // namespace Tessil::Testing
