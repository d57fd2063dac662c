#pragma once
// Base of every screen and dialog. Screens gain their show/hide behaviour
// with the screens themselves; for now a view is an injectable component.
#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace Tessil::UI {

class View : public engine::Component, public Injection::Injectable {};

}  // namespace Tessil::UI
