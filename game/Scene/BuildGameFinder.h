#pragma once
// The screen shown while an online opponent is looked for, laid out for the
// 1080x1920 portrait canvas.
#include "Scene/Screens.h"

namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct ScreenContext;

void BuildGameFinderScreen(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
