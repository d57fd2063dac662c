#pragma once
// One action of a context menu, as its caller describes it.
#include <functional>
#include <string>

namespace Tessil::UI::Views::ContextMenu {

struct Item {
    std::string Label;              // already localized
    float Height = 120;             // the entry's preferred height, canvas units
    bool Enabled = true;            // a disabled entry shows but cannot be tapped
    std::function<void()> OnClick;
};

}  // namespace Tessil::UI::Views::ContextMenu
