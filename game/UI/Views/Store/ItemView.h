#pragma once
// One tile of the store: the item's picture, its name and its price, or a
// check mark instead of the price once the player owns it. A tile without a
// picture shows the default one; an item without a coin price shows a dash
// and cannot be bought.
#include <functional>
#include <optional>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"

namespace engine {
class Button;
class Text;
class UIImage;
}

namespace Tessil::UI::Views::Store {

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::GameObject* price = nullptr;      // the coin and the price; shown while not owned
    engine::GameObject* purchased = nullptr;  // the owned mark
    engine::Text* txtName = nullptr;
    engine::Text* txtPrice = nullptr;
    engine::UIImage* imgPreview = nullptr;
    engine::SpritePtr defaultPreview;  // until (or instead of) the item's own picture
    engine::Button* btn = nullptr;

    std::string itemId;

    bool IsPurchased() const { return isPurchased; }
    // Stores the flag; the price shows exactly when the item is not owned.
    void SetPurchased(bool value);
    // Name, price (none: a dash), the tap's action and the picture's scale.
    void SetData(const std::string& name, std::optional<int> coins, std::function<void()> onClick, float previewScale = 1);
    // The name as shown; a long one wraps between its words or shrinks, so it stays within the tile.
    void SetName(const std::string& name);
    // The item's picture; null goes back to the default one.
    void SetPreview(engine::SpritePtr texture);
    bool HasOwnPreview() const { return ownPreview; }

protected:
    void OnDestroy() override;

private:
    bool isPurchased = false;
    bool ownPreview = false;
};

}  // namespace Tessil::UI::Views::Store
