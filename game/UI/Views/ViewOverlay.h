#pragma once
// The in-match overlay over the board: scores, side to move, clock.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewOverlay : public View {};

}  // namespace Tessil::UI::Views
