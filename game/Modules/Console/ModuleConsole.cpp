#include "Modules/Console/ModuleConsole.h"

namespace Tessil::Modules {

void ModuleConsole::Init() {
    UI::Views::ViewConsole* console = View();
    if (console) console->gameObject().SetActive(developmentBuild);
    if (!developmentBuild || IsInitialized()) return;
    // The engine's log line has no stack trace to offer; the entry's expanded part stays empty.
    engine().log().OnMessage.Subscribe(
        [this](engine::LogLevel level, std::string line) {
            if (UI::Views::ViewConsole* view = View()) view->Message(line, "", Console::FromLogLevel(level));
        },
        this);
    SetInitialized();
}

void ModuleConsole::OnDestroy() { engine().log().OnMessage.UnsubscribeOwner(this); }

}  // namespace Tessil::Modules
