#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/ToggleGroup.h"

namespace {

using engine::Toggle;
using engine::ToggleGroup;
using uitest::Color;
using uitest::Ui;

// Three toggles in a row, each with a check mark, and a log of what they reported.
struct ThreeToggles : Ui {
    ThreeToggles() {
        group = &canvasObject->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto& box = Image("toggle", nullptr, {120, 120}, {static_cast<float>(i - 1) * 200, 0});
            toggles[i] = &box.gameObject().AddComponent<Toggle>();
            toggles[i]->graphic = &Image("check", &box.gameObject(), {60, 60}, {}, Color::Black());
            toggles[i]->onValueChanged.Subscribe([this, i](bool on) { log.push_back(on ? i + 1 : -(i + 1)); });
        }
    }
    void Join() {
        for (Toggle* t : toggles) t->SetGroup(group);
    }
    void TapToggle(int i) { Tap(CentreOf(toggles[i]->gameObject())); }
    std::vector<bool> States() const { return {toggles[0]->isOn(), toggles[1]->isOn(), toggles[2]->isOn()}; }

    ToggleGroup* group = nullptr;
    Toggle* toggles[3] = {};
    std::vector<int> log;  // +n: toggle n went on, -n: went off
};

TEST(Toggle, ATapFlipsItAndTheCheckMarkFollows) {
    ThreeToggles ui;
    ui.e->RunFrames(1);
    EXPECT_FALSE(ui.toggles[0]->graphic->enabled());
    ui.TapToggle(0);
    EXPECT_TRUE(ui.toggles[0]->isOn());
    EXPECT_TRUE(ui.toggles[0]->graphic->enabled());
    ui.TapToggle(0);
    EXPECT_FALSE(ui.toggles[0]->graphic->enabled());
    EXPECT_EQ(ui.log, (std::vector<int>{1, -1}));

    ui.toggles[0]->SetIsOnWithoutNotify(true);  // restoring a saved setting: no event
    ui.toggles[0]->interactable = false;
    ui.TapToggle(0);
    EXPECT_TRUE(ui.toggles[0]->isOn());
    EXPECT_EQ(ui.log, (std::vector<int>{1, -1}));
}

TEST(ToggleGroup, TurningOneOnTurnsTheOthersOff) {
    ThreeToggles ui;
    ui.Join();
    ui.e->RunFrames(1);  // the group starts with its first toggle on
    EXPECT_EQ(ui.States(), (std::vector<bool>{true, false, false}));
    ui.log.clear();
    ui.TapToggle(2);
    EXPECT_EQ(ui.States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ui.log, (std::vector<int>{-1, 3}));  // every listener sees at least one on
    EXPECT_EQ(ui.group->FirstActiveToggle(), ui.toggles[2]);
    EXPECT_FALSE(ui.toggles[0]->graphic->enabled());
}

TEST(ToggleGroup, SwitchOffIsRefusedUnlessAllowed) {
    ThreeToggles ui;
    ui.Join();
    ui.e->RunFrames(1);
    ui.TapToggle(0);  // the only one on: stays on
    ui.toggles[0]->SetIsOn(false);
    EXPECT_EQ(ui.States(), (std::vector<bool>{true, false, false}));

    ui.group->allowSwitchOff = true;
    ui.TapToggle(0);
    EXPECT_EQ(ui.States(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(ui.group->AnyTogglesOn());
}

TEST(ToggleGroup, JoiningOnAndLeavingKeepTheGroupConsistent) {
    ThreeToggles ui;
    ui.toggles[0]->SetIsOn(true);
    ui.toggles[1]->SetIsOn(true);
    ui.Join();  // two on before joining: the last to join on wins
    EXPECT_EQ(ui.States(), (std::vector<bool>{false, true, false}));

    ui.e->Destroy(&ui.toggles[1]->gameObject());
    ui.e->RunFrames(1);
    EXPECT_EQ(ui.group->toggles().size(), 2u);
    ui.group->SetAllTogglesOff();
    ui.TapToggle(2);
    EXPECT_TRUE(ui.toggles[2]->isOn());

    ui.canvasObject->RemoveComponent(ui.group);  // the toggles outlive their group
    EXPECT_EQ(ui.toggles[0]->group(), nullptr);
    ui.TapToggle(0);
    EXPECT_TRUE(ui.toggles[0]->isOn());
    EXPECT_TRUE(ui.toggles[2]->isOn());
}

TEST(RawImage, UvRectPicksPixelsFromTheBottomUp) {
    engine::RawImage raw;
    EXPECT_EQ(raw.SourcePixels().width, 0);  // no texture
    raw.texture = std::make_shared<engine::Image>(200, 100);
    struct Case {
        engine::Rect uv, pixels;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0, 200, 100}},
        {{0, 0.5f, 0.5f, 0.5f}, {0, 0, 100, 50}},      // top-left quarter
        {{0.5f, 0, 0.5f, 0.5f}, {100, 50, 100, 50}},   // bottom-right quarter
        {{-0.5f, 0, 1, 1}, {0, 0, 100, 100}},          // cut to the image
        {{2, 0, 1, 1}, {0, 0, 0, 0}},                  // nothing of it
    };
    for (const Case& c : cases) {
        raw.uvRect = c.uv;
        const engine::Rect r = raw.SourcePixels();
        EXPECT_EQ(r.x, c.pixels.x);
        EXPECT_EQ(r.y, c.pixels.y);
        EXPECT_EQ(r.width, c.pixels.width);
        EXPECT_EQ(r.height, c.pixels.height);
    }
}

}  // namespace
