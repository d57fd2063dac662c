#pragma once
// The game-over screen shown at the end of a match.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewGameover : public View {};

}  // namespace Tessil::UI::Views
