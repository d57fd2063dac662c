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
// Skippable.
//
// It also shows two messages of the back-end in the message box: the newest
// title news item (once per item, in the player's language, see
// Social/News.h), and the notice that the app must be updated to play online,
// whose OK opens the app's page in the store.
#include <optional>
#include <string>
#include <vector>

#include "engine/Tween/Tween.h"
#include "Modules/Module.h"
#include "Utils/StoredValue.h"

namespace engine {
class Button;
class UIImage;
}

namespace Tessil::UI {
class Dialog;
namespace Dialogs {
class DialogCustom;
}
}

namespace Tessil::Modules::Social {
struct NewsItem;
}

namespace Tessil::Modules {

class ModuleLanguage;
class ModuleMain;
class ModuleNetwork;
class ModuleSocial;
class ModuleView;

class ModuleDialog : public Module {
public:
    ModuleDialog();
    ~ModuleDialog() override;

    // Scene settings.
    float fadeTime = 0.25f;   // seconds of the dim layer's colour change
    float scaleTime = 0.2f;   // seconds of a dialog panel's scale-in
    engine::UIImage* imgFade = nullptr;  // the dim layer, under the dialogs
    engine::Button* btnFade = nullptr;   // the button on the dim layer
    std::string appVersion;  // the app's own, against a news item's "VersionsLowerThan"
    std::string appId;       // the app's store identifier
    const Utils::StoredValue lastShownNewsId{"lastShownNewsId"};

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

    // The news item's message in the message box, unless the item was shown before, this is the
    // game's first launch, no lobby screen is up, or the item has nothing for this app and player.
    // A picture named by the item follows once it has downloaded.
    void TryShowNews(const std::optional<Social::NewsItem>& item);
    // The message that an update is needed to play online; OK opens the store page.
    void ShowDialogNetworkNotCompatible();

protected:
    void OnInit() override;

private:
    void OnShow(UI::Dialog& dialog);
    void OnHide(UI::Dialog& dialog);
    void ShowFade(bool immediately);
    void HideFade(bool immediately);
    void FadeTo(float alpha, bool immediately);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleView> moduleView;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleSocial> social;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<UI::Dialogs::DialogCustom> dialogCustom;

    std::vector<UI::Dialog*> dialogs_;
    std::vector<UI::Dialog*> visibleDialogs_;
    engine::TweenPtr fadeTween_;
};

}  // namespace Tessil::Modules
