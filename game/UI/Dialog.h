#pragma once
// Base of every modal window: a view that comes to the front of the other
// dialogs and scales its panel in when shown. The dialog stack with its dim
// layer and the back key are the navigation's.
#include "UI/View.h"

namespace engine {
class RectTransform;
}

namespace Tessil::Modules {
class ModuleDialog;
}

namespace Tessil::UI {

class Dialog : public View {
public:
    bool Skippable = true;                  // a tap on the dim layer or the back key closes it
    engine::RectTransform* content = nullptr;  // the panel that scales in; may be absent

    Modules::ModuleDialog* ModuleDialog();

    void Show() override;

private:
    Modules::ModuleDialog* moduleDialog_ = nullptr;
};

}  // namespace Tessil::UI
