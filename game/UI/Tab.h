#pragma once
// A toggle of the tab bar; an injection target like modules and views.
#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace Tessil::UI {

class Tab : public engine::Component, public Injection::Injectable {};

}  // namespace Tessil::UI
