#pragma once
// The user interface as a whole; for now the full-screen fade image that
// views with showFade switch on and off.
#include "engine/Core/Engine.h"
#include "Modules/Module.h"

namespace Tessil::Modules {

class ModuleUI : public Module {
public:
    engine::GameObject* imgFade = nullptr;  // scene: the full-screen fade image
};

}  // namespace Tessil::Modules
