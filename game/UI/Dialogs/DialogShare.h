#pragma once
// The desktop's share sheet, as a dialog of the game: the picture and the text
// being shared, Copy (the text on the clipboard), Save (the picture into the
// player's pictures folder) and Close. It opens whenever the game shares
// (platform::ShareSheet's presenter, set by ModuleSocial).
#include <string>
#include <vector>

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
    // What the picture takes of the panel's height (with its gap): a share without a picture (an
    // invitation) closes it up, so the text and buttons sit under the title, not under a hole.
    float pictureSpace = 0;

    void ShowItem(const platform::ShareItem& item);
    const platform::ShareItem& Item() const { return item; }

protected:
    void Awake() override;

private:
    void Copy();
    void Save();

    Injection::Inject<Modules::ModuleLanguage> language;
    Injection::Inject<Views::ViewPopup> popup;
    void FitToPicture(bool hasPicture);

    platform::ShareItem item;
    bool layoutKept_ = false;
    float panelHeight_ = 0, textY_ = 0;
    std::vector<float> buttonY_;
};

}  // namespace Tessil::UI::Dialogs
