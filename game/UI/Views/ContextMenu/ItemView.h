#pragma once
// One entry of a context menu: a label on a button of a given height.
#include <functional>
#include <string>

#include "engine/Core/Engine.h"

namespace engine {
class Button;
class Text;
class RectTransform;
}

namespace Tessil::UI::Views::ContextMenu {

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::Text* txtLabel = nullptr;
    engine::Button* btn = nullptr;
    engine::RectTransform* layoutElement = nullptr;  // its height is the entry's preferred height

    void SetData(const std::string& label, float height, bool enabled, std::function<void()> onClick);
    float PreferredHeight() const { return height_; }

private:
    float height_ = 0;
};

}  // namespace Tessil::UI::Views::ContextMenu
