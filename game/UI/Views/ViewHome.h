#pragma once
// The home screen: where the player starts matches and lands after a cancelled one.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewHome : public View {};

}  // namespace Tessil::UI::Views
