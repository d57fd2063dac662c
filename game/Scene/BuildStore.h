#pragma once
// Lays out the store screen and the rewarded video's screen.
namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct ScreenContext;

void BuildStoreScreen(const ScreenContext& context, UI::View& view);
void BuildVideoScreen(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
