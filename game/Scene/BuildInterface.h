#pragma once
// The navigation's scene objects on the game's canvas: the screen container
// (ModuleView) with one object per screen, the bottom tab bar, the
// full-screen fade, the dialog container (ModuleDialog) with its dim layer
// and the message box, the floating notices, the context menu and the
// development console, all laid out for the 1080x1920 portrait canvas.
//
// Call it before the Startup object is created, so start-up registers,
// injects and initialises these modules with the others. Every screen and
// dialog of the table (Scene/Screens.h) gets its object here; all but the
// message box stay bare until BuildScreens lays them out.
#include <typeinfo>
#include <vector>

#include "engine/Core/Engine.h"

namespace Tessil::Modules {
class ModuleConsole;
class ModuleDialog;
class ModuleUI;
class ModuleView;
}

namespace Tessil::UI {
class Tab;
class View;
namespace Dialogs {
class DialogCustom;
}
namespace Views {
class ViewChat;
class ViewConsole;
class ViewContextMenu;
class ViewFriends;
class ViewGameFinder;
class ViewGameover;
class ViewHome;
class ViewLeaderboard;
class ViewMaps;
class ViewOverlay;
class ViewPopup;
class ViewStore;
}
}

namespace Tessil::Scene {

struct ScreenContext;

struct InterfaceScene {
    // Every row's view, in the table's order.
    std::vector<UI::View*> screens;
    // The view of exactly this class, or null.
    UI::View* Find(const std::type_info& type) const;
    template <class T>
    T* Get() const {
        return static_cast<T*>(Find(typeid(T)));
    }

    Modules::ModuleView* views = nullptr;
    Modules::ModuleDialog* dialogs = nullptr;
    Modules::ModuleUI* ui = nullptr;
    Modules::ModuleConsole* console = nullptr;

    UI::Views::ViewHome* home = nullptr;
    UI::Views::ViewMaps* maps = nullptr;
    UI::Views::ViewOverlay* overlay = nullptr;
    UI::Views::ViewGameover* gameover = nullptr;
    UI::Views::ViewStore* store = nullptr;
    UI::Views::ViewLeaderboard* leaderboard = nullptr;
    UI::Views::ViewChat* chat = nullptr;
    UI::Views::ViewFriends* friends = nullptr;
    UI::Views::ViewGameFinder* gameFinder = nullptr;

    UI::Dialogs::DialogCustom* dialogCustom = nullptr;
    UI::Views::ViewPopup* popup = nullptr;
    UI::Views::ViewContextMenu* contextMenu = nullptr;
    UI::Views::ViewConsole* viewConsole = nullptr;

    // The tab bar's tabs, left to right: home, store, leaderboard, chat, friends.
    UI::Tab* tabHome = nullptr;
    UI::Tab* tabStore = nullptr;
    UI::Tab* tabLeaderboard = nullptr;
    UI::Tab* tabChat = nullptr;
    UI::Tab* tabFriends = nullptr;
};

// canvas: the object carrying the game's engine::Canvas. developmentBuild shows the log console.
// The tab bar shows the tabs of built screens only; tabsOfComingScreens also shows the store,
// leaderboard, chat and friends tabs, whose screens are still empty (tests of the bar use them).
// The message box: title, optional picture, message, OK and (optional) Cancel.
void BuildDialogCustom(const ScreenContext& context, UI::View& view);

InterfaceScene BuildInterface(engine::Engine& engine, engine::GameObject& canvas, bool developmentBuild = false,
                              bool tabsOfComingScreens = false);

}  // namespace Tessil::Scene
