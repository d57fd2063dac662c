#pragma once
// The chat: its module (ModuleChat) and the chat screen's layout on the
// 1080x1920 portrait canvas (the builder of its row in Scene/Screens.h).
// Call BuildChat before the Startup object is created, so start-up
// registers, injects and initialises the module with the others.
#include "engine/Core/Engine.h"

namespace Tessil::Modules {
class ModuleChat;
}

namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct ScreenContext;

struct ChatScene {
    Modules::ModuleChat* chat = nullptr;
};

ChatScene BuildChat(engine::Engine& engine, bool developmentBuild);

void BuildChatScreen(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
