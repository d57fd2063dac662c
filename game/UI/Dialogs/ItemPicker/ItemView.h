#pragma once
// One entry of the item picker or of the profile's hat row: a toggle with
// the item's picture and its name.
#include <functional>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"

namespace engine {
class Text;
class Toggle;
class UIImage;
}

namespace Tessil::UI::Dialogs::ItemPicker {

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::Text* txtTitle = nullptr;
    engine::UIImage* imgPreview = nullptr;
    engine::Toggle* tog = nullptr;

    std::string itemId;  // the entry's item; empty: none (the default icon, no hat)

    // Sets the title and binds the toggle (a click when it turns on, then onClicked with its state).
    // Set the toggle's state first: binding raises nothing.
    void Set(const std::string& title, std::function<void(bool isOn)> onClicked);
    // The picture at its natural size, scaled; nothing without one.
    void SetPreview(const engine::SpritePtr& preview, float scale = 1.0f);
};

}  // namespace Tessil::UI::Dialogs::ItemPicker
