#pragma once
// The on-screen log console of development builds: every line written to the
// engine's log becomes an entry of ViewConsole. In other builds the console
// view is inactive and nothing is captured. developmentBuild is a scene
// setting (off by default), switched on by the command line.
#include "Modules/Console/MessageTypes.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/Console/ViewConsole.h"

namespace Tessil::Modules {

class ModuleConsole : public ModuleWithView<UI::Views::ViewConsole> {
public:
    using MessageTypes = Console::MessageTypes;

    bool developmentBuild = false;

protected:
    void OnInit() override;
};

}  // namespace Tessil::Modules
