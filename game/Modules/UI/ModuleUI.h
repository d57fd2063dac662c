#pragma once
// The user interface as a whole: the bottom tab bar that slides in and out,
// the friend-request badge, the full-screen fade image of views with
// showFade, and the phone's back key.
//
// What it does for each screen comes from the game's table of screens
// (`screens`, a scene setting): a screen marked hidesTabs puts the bar out of
// sight when it shows, a screen with a tab selects it, and the back key's
// rules are the rows' back actions. Once a frame, when Escape (the phone's
// back button) went down, the first rule that matches acts, and no other:
//   1. the rows marked backBeforeDialogs, in table order (the message box
//      closes; the game finder stops asking; the map picker goes home)
//   2. any dialog is open             -> close the topmost if it is skippable
//   3. the other rows with a back action (the home screen asks to quit)
// Anywhere else (a match, game over, the other lobby screens) it does nothing.
//
// Not here: the badge's source (the social module); stopping the game finder
// matches but has nothing to call until matchmaking exists.
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Tween/Tween.h"
#include "Modules/Module.h"
#include "UI/ScreenInfo.h"

namespace engine {
class RectTransform;
class Text;
}

namespace Tessil::UI {
class Tab;
class View;
namespace Views {
class ViewHome;
}
namespace Dialogs {
class DialogCustom;
}
}

namespace Tessil::Modules {

class ModuleMatch;
class ModuleView;
class ModuleDialog;
class ModuleLanguage;

class ModuleUI : public Module {
public:
    ModuleUI();

    // Scene settings.
    float TabsMoveTime = 0.25f;       // seconds of the bar's slide-in
    float adjustedTabHeight = 265;    // bar height where the scale needs adjusting
    float tabHeight = 200;            // bar height everywhere else
    engine::RectTransform* tabs = nullptr;        // the tab bar, anchored to the bottom edge
    engine::GameObject* friendRequests = nullptr; // the badge on the friends tab
    engine::Text* txtFriendRequests = nullptr;
    engine::GameObject* imgFade = nullptr;        // full-screen fade of views with showFade
    UI::Tab* tabHome = nullptr;
    UI::ScreenTable screens;  // the game's screens and dialogs

    void SelectTab(UI::Tab* tab);
    void TabsIn();
    void TabsOut();
    void SetFriendRequestsAmount(int amount);

    // One row of the back key's table: when `applies`, `act` runs and the later rows are not tried.
    struct BackKeyRule {
        std::string name;
        std::function<bool()> applies;
        std::function<void()> act;
    };
    std::vector<BackKeyRule> BackKeyRules();
    // What one press of the back key does now; the name of the rule that acted, or "".
    std::string OnBackKey();

protected:
    void OnInit() override;

private:
    BackKeyRule RuleOf(const UI::ScreenInfo& screen);
    UI::View* ViewOf(const UI::ScreenInfo& screen) const;
    engine::Routine CR_CheckAndroidBackKey();
    void AskToQuit();

    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleView> views;
    Injection::Inject<ModuleDialog> dialogs;
    Injection::Inject<ModuleLanguage> language;
    Injection::Inject<UI::Views::ViewHome> viewHome;
    Injection::Inject<UI::Dialogs::DialogCustom> dialogCustom;

    engine::RoutineHandle coUpdate;
    engine::TweenPtr tabsTween_;
};

}  // namespace Tessil::Modules
