#pragma once
// The desktop's share sheet, as a dialog of the game: the picture and the text
// being shared, Copy (the text on the clipboard), Save (the picture into the
// player's pictures folder) and Close. It opens whenever the game shares
// (platform::ShareSheet's presenter, set by ModuleSocial).
#include <string>

#include "platform/ShareSheet.h"
#include "UI/Dialog.h"

namespace engine {
class Button;
class RawImage;
class Text;
}

namespace Tessil::Modules {
class ModuleLanguage;
}
namespace Tessil::UI::Views {
class ViewPopup;
}

namespace Tessil::UI::Dialogs {

class DialogShare : public Dialog {
public:
    DialogShare();

    // Scene settings.
    engine::RawImage* imgPicture = nullptr;
    engine::Text* txtText = nullptr;
    engine::Button* btnCopy = nullptr;
    engine::Button* btnSave = nullptr;
    engine::Button* btnClose = nullptr;

    void ShowItem(const platform::ShareItem& item);
    const platform::ShareItem& Item() const { return item; }

protected:
    void Awake() override;

private:
    void Copy();
    void Save();

    Injection::Inject<Modules::ModuleLanguage> language;
    Injection::Inject<Views::ViewPopup> popup;
    platform::ShareItem item;
};

}  // namespace Tessil::UI::Dialogs
