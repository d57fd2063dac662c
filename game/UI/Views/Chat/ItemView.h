#pragma once
// One line of the chat: who wrote it, what and when, over a background. The
// line's height follows its message, wrapped to the line's width, so the
// list (a vertical layout) stacks lines of any length.
#include <functional>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Math.h"

namespace engine {
class Button;
class LayoutElement;
class Text;
class UIImage;
}

namespace Tessil::UI::Views::Chat {

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::Button* btn = nullptr;  // over the whole line
    engine::Text* txtName = nullptr;
    engine::Text* txtMessage = nullptr;
    engine::Text* txtDateTime = nullptr;
    engine::UIImage* imgBackground = nullptr;
    engine::LayoutElement* layout = nullptr;  // gets the line's height
    float chromeHeight = 110;  // the line's height less its message's (name row, margins)
    float minHeight = 150;

    // The date label shows only when dateTime is not empty; the button plays the click sound and
    // then onClick, if any.
    void SetData(const std::string& name, const std::string& message, const std::string& dateTime,
                 std::function<void()> onClick);
    void SetColorBackground(engine::Color color);
    void SetColorMessage(engine::Color color);
    void SetColorName(engine::Color color);
    // The height the message needs now (after a change of its text or of the line's width).
    void FitHeight();
};

}  // namespace Tessil::UI::Views::Chat
