#include "Modules/Console/ModuleConsole.h"

#include <thread>

namespace Tessil::Modules {

void ModuleConsole::OnInit() {
    UI::Views::ViewConsole* console = View();
    if (console) console->gameObject().SetActive(developmentBuild);
    if (!developmentBuild) return;
    // The engine's log line has no stack trace to offer; the entry's expanded part stays empty.
    // A line written on a worker thread reaches the console through the main-thread queue, since
    // entries are scene objects.
    const std::thread::id mainThread = std::this_thread::get_id();
    engine().log().OnMessage.Subscribe(
        [this, mainThread](engine::LogLevel level, std::string line) {
            auto add = [level, line = std::move(line)](ModuleConsole& self) {
                if (UI::Views::ViewConsole* consoleView = self.View())
                    consoleView->Message(line, "", Console::FromLogLevel(level));
            };
            if (std::this_thread::get_id() == mainThread)
                add(*this);
            else
                engine().PostTo(engine::HandleTo(this), std::move(add));  // dropped if the console went meanwhile
        },
        this);
}

}  // namespace Tessil::Modules
