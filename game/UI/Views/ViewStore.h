#pragma once
// The store screen, one of the lobby screens.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewStore : public View {};

}  // namespace Tessil::UI::Views
