#pragma once
// The game's one message box: a title, a message, an optional picture, an
// OK button and an optional Cancel button. Callers hand in texts that are
// already localized. A tap on the dim layer never closes it (each Show
// makes it unskippable); the back key does.
//
// It is a single shared object: a Show while it is open replaces its texts
// and its button actions. Each Show lays the box out anew for what it holds
// (MessageBoxLayout.h).
#include <functional>

#include "engine/Render/Sprite.h"
#include "UI/Dialog.h"
#include "UI/Dialogs/MessageBoxLayout.h"

namespace engine {
class Button;
class Text;
class UIImage;
}

namespace Tessil::Modules {
class ModuleLanguage;
}

namespace Tessil::UI::Dialogs {

class DialogCustom : public Dialog {
public:
    DialogCustom();

    // Scene settings.
    engine::UIImage* imgImage = nullptr;  // the picture; its parent is the picture's frame
    engine::Text* txtTitle = nullptr;
    engine::Text* txtMessage = nullptr;
    engine::Text* txtBtnOk = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Button* btnCancel = nullptr;
    MessageBoxMetrics layout;

    // onOk runs on OK and leaves the box open unless it hides it; without onOk, OK closes the box.
    // Cancel shows only with onCancel, which is expected to hide the box.
    void Show(const std::string& title, const std::string& message, engine::SpritePtr picture,
              std::function<void()> onOk, std::function<void()> onCancel);
    // Shows the box as it was last set.
    void Show() override { Dialog::Show(); }

protected:
    void Awake() override;

private:
    void SetOkText();
    void LayOut(bool withPicture, bool withCancel);

    Injection::Inject<Modules::ModuleLanguage> lang;
};

}  // namespace Tessil::UI::Dialogs
