#pragma once
// The leaderboard screen laid out for the 1080x1920 portrait canvas (the
// builder of its row in Scene/Screens.h): a title, a white panel with the
// scrolling list of the top players, and the player's own line below it,
// clear of the tab bar.
namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct ScreenContext;

void BuildLeaderboardScreen(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
