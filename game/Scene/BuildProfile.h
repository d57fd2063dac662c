#pragma once
// The layouts of the profile dialog (icon with hat, name, statistics, last
// login, the hat row and the friend buttons) and of the item picker (a grid
// of owned items and the notice when there are none).
#include "Scene/Screens.h"

namespace Tessil::Scene {

void BuildProfileDialog(const ScreenContext& context, UI::View& view);
void BuildItemPickerDialog(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
