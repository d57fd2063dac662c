#pragma once
// The stack of open dialogs; for now the time a dialog's panel takes to scale in.
#include "Modules/Module.h"

namespace Tessil::Modules {

class ModuleDialog : public Module {
public:
    float scaleTime = 0.2f;  // seconds of a dialog's scale-in
};

}  // namespace Tessil::Modules
