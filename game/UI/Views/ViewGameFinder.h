#pragma once
// The screen shown while an online opponent is being looked for.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewGameFinder : public View {};

}  // namespace Tessil::UI::Views
