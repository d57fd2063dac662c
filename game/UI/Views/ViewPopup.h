#pragma once
// Short floating notices: each pops up in the middle of the screen, drifts
// upwards and shrinks away, several at once. At most maxItemsVisible (four)
// are on screen; a notice asked for beyond that is dropped. The view shows
// with its first notice and hides when its last one is gone. Texts are
// already localized.
//
// Notices are made by makeItem rather than copied from a template object:
// the engine does not clone objects.
#include <functional>
#include <string>

#include "UI/View.h"

namespace engine {
class RectTransform;
class Text;
}

namespace Tessil::UI::Views {

class ViewPopup : public View {
public:
    // One notice under `parent`: its panel and the text inside it.
    struct Item {
        engine::RectTransform* panel = nullptr;
        engine::Text* text = nullptr;
    };

    // Scene settings.
    std::function<Item(engine::GameObject& parent)> makeItem;
    int maxItemsVisible = 4;
    // Canvas units of one unit of world height, so a drift of 1 matches the board's scale.
    float unitsPerWorldUnit = 145;

    int ItemsVisible() const { return itemsVisible; }

    void Show(const std::string& text, float fade = 0.25f, float duration = 1, float floatingDistance = 1);
    void Show() override { View::Show(); }

private:
    int itemsVisible = 0;
};

}  // namespace Tessil::UI::Views
