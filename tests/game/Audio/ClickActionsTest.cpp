// The shared click helpers: one click sound, then the control's one action.
#include <string>
#include <vector>

#include "engine/UI/Button.h"
#include "engine/UI/Toggle.h"
#include "Extensions.h"
#include "game/Audio/AudioFixture.h"

namespace Tessil::Testing {
namespace {

using ClickActions = AudioFixture;

TEST_F(ClickActions, APressClicksAndRunsOnlyTheLastBoundAction) {
    auto& button = engine->CreateObject("btnTest").AddComponent<engine::Button>();
    int stray = 0, first = 0, second = 0;
    button.onClick.Subscribe([&stray] { ++stray; });  // bound elsewhere before: replaced
    Extensions::SetClickAction(button, [&first] { ++first; });
    Extensions::SetClickAction(button, [&second] { ++second; });  // binding again replaces
    // Drops anything recorded during setup and binding, so the comparison below sees only this
    // click's sounds.
    sounds.clear();
    button.onClick.Raise();
    EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
    // Comparing all three counters at once shows which handler ran: 0, 0, 1 means only the last
    // binding, exactly once.
    EXPECT_EQ((std::vector<int>{stray, first, second}), (std::vector<int>{0, 0, 1}));

    Extensions::SetClickAction(button, nullptr);  // no action: still a click
    sounds.clear();
    button.onClick.Raise();
    EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
}

TEST_F(ClickActions, AToggleClicksOnlyWhenItTurnsOn) {
    auto& toggle = engine->CreateObject("togTest").AddComponent<engine::Toggle>();
    int stray = 0;
    toggle.onValueChanged.Subscribe([&stray](bool) { ++stray; });
    std::vector<bool> states;
    Extensions::SetToggleAction(toggle, [&states](bool on) { states.push_back(on); });
    // Each step flips the toggle from the state the step before left, so the order matters.
    // Turning off expects an empty sound list, yet the action must still run.
    const struct {
        bool turnTo;
        std::vector<std::string> sounds;
    } cases[] = {{true, {"Click"}}, {false, {}}, {true, {"Click"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turnTo);
        sounds.clear();
        toggle.SetIsOn(c.turnTo);
        EXPECT_EQ(sounds, c.sounds);
        // back() needs a recorded state, so the action has to run before SetIsOn returns.
        EXPECT_EQ(states.back(), c.turnTo);
    }
    EXPECT_EQ(states.size(), 3u) << "the action runs once a change";
    // The handler subscribed directly was dropped when the action was bound, just as with buttons.
    EXPECT_EQ(stray, 0);
}

}  // namespace
}  // namespace Tessil::Testing
