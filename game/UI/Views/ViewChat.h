#pragma once
// The chat screen, one of the lobby screens.
// Only the class for now, so the navigation can switch to it; the screen's
// own content comes with its own work.
#include "UI/View.h"

namespace Tessil::UI::Views {

class ViewChat : public View {};

}  // namespace Tessil::UI::Views
