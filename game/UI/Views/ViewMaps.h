#pragma once
// The map picker; the tab bar slides out while it shows.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewMaps : public View {};

}  // namespace Tessil::UI::Views
