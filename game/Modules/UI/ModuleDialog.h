#pragma once
// The stack of open dialogs and the dim layer behind them.
//
// The module's object is the dialog container: its first child is the dim
// layer (a full-screen image with a button), the dialogs are the other
// direct children. A shown dialog moves itself to the last place, so the
// last child is the one drawn on top; a hidden one drops back to place 1,
// just above the dim layer. VisibleDialogs lists the open dialogs in the
// order they were shown; the dim layer is up while it is not empty.
//
// A tap on the dim layer closes the topmost dialog, and only when it is
// Skippable. Not here: the news message and the update-required message,
// which need the back end and its social module.
#include <vector>

#include "engine/Tween/Tween.h"
#include "Modules/Module.h"

namespace engine {
class Button;
class UIImage;
}

namespace Tessil::UI {
class Dialog;
}

namespace Tessil::Modules {

class ModuleDialog : public Module {
public:
    // Scene settings.
    float fadeTime = 0.25f;   // seconds of the dim layer's colour change
    float scaleTime = 0.2f;   // seconds of a dialog panel's scale-in
    engine::UIImage* imgFade = nullptr;  // the dim layer, under the dialogs
    engine::Button* btnFade = nullptr;   // the button on the dim layer

    // Takes a dialog of the container into the stack; one that joins after Init is taken in by its first
    // Show, so a dialog built late still gets the dim layer. Taking one in twice changes nothing.
    void Adopt(UI::Dialog& dialog);

    const std::vector<UI::Dialog*>& VisibleDialogs() const { return visibleDialogs_; }
    const std::vector<UI::Dialog*>& Dialogs() const { return dialogs_; }

    // Hides every dialog and the dim layer (at once when fadeImmediately).
    void HideAll(bool fadeImmediately = false);
    // The dialog drawn on top (the container's last child), or null when that child carries none.
    UI::Dialog* GetMostVisible() const;
    // Closes the topmost dialog if it is open and Skippable.
    void HideMostVisible();

protected:
    void OnInit() override;

private:
    void OnShow(UI::Dialog& dialog);
    void OnHide(UI::Dialog& dialog);
    void ShowFade(bool immediately);
    void HideFade(bool immediately);
    void FadeTo(float alpha, bool immediately);

    std::vector<UI::Dialog*> dialogs_;
    std::vector<UI::Dialog*> visibleDialogs_;
    engine::TweenPtr fadeTween_;
};

}  // namespace Tessil::Modules
