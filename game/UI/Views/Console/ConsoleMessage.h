#pragma once
// One line of the console: collapsed it shows the log line, expanded the
// line, a blank line and its stack trace. A tap switches between the two.
#include <functional>
#include <string>

#include "engine/Core/Engine.h"
#include "Modules/Console/MessageTypes.h"

namespace engine {
class Button;
class Text;
}

namespace Tessil::UI::Views::Console {

class ConsoleMessage : public engine::Component {
public:
    // Scene settings.
    engine::Text* txt = nullptr;
    engine::Button* btn = nullptr;

    // Called after every switch, so the list can lay itself out again.
    std::function<void()> onResized;

    void SetData(const std::string& message, const std::string& content, Modules::Console::MessageTypes type);
    void Toggle();

    bool IsExpanded() const { return isExpanded; }
    const std::string& Message() const { return message; }
    Modules::Console::MessageTypes Type() const { return type_; }

private:
    std::string message;
    std::string content;  // the stack trace
    Modules::Console::MessageTypes type_ = Modules::Console::MessageTypes::Message;
    bool isExpanded = false;
};

}  // namespace Tessil::UI::Views::Console
