#pragma once
// The user interface as a whole: the bottom tab bar that slides in and out,
// the friend-request badge, the full-screen fade image of views with
// showFade, and the phone's back key.
//
// Back key: once a frame, when Escape (the phone's back button) went down,
// the first rule of BackKeyRules() that matches acts, and no other:
//   1. the message box is open        -> close it
//   2. the game finder shows          -> stop asking for an online match
//   3. the map picker shows           -> home screen
//   4. any dialog is open             -> close the topmost if it is skippable
//   5. the home screen shows          -> ask whether to quit
// Anywhere else (a match, game over, the other lobby screens) it does nothing.
//
// Not here: the badge's source (the social module); rule 2 matches but has
// nothing to call until matchmaking exists.
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Tween/Tween.h"
#include "Modules/Module.h"

namespace engine {
class RectTransform;
class Text;
}

namespace Tessil::UI {
class Tab;
namespace Views {
class ViewHome;
class ViewMaps;
class ViewGameFinder;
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

    void SelectTab(UI::Tab* tab);
    void TabsIn();
    void TabsOut();
    void SetFriendRequestsAmount(int amount);

    // One row of the back key's table: when `applies`, `act` runs and the later rows are not tried.
    struct BackKeyRule {
        const char* name;
        std::function<bool()> applies;
        std::function<void()> act;
    };
    std::vector<BackKeyRule> BackKeyRules();
    // What one press of the back key does now; the name of the rule that acted, or "".
    std::string OnBackKey();

protected:
    void OnInit() override;

private:
    engine::Routine CR_CheckAndroidBackKey();
    void AskToQuit();

    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleView> views;
    Injection::Inject<ModuleDialog> dialogs;
    Injection::Inject<ModuleLanguage> language;
    Injection::Inject<UI::Views::ViewHome> viewHome;
    Injection::Inject<UI::Views::ViewMaps> viewMaps;
    Injection::Inject<UI::Views::ViewGameFinder> viewGameFinder;
    Injection::Inject<UI::Dialogs::DialogCustom> dialogCustom;

    engine::RoutineHandle coUpdate;
    engine::TweenPtr tabsTween_;
};

}  // namespace Tessil::Modules
