#pragma once
// What the navigation knows of one screen or dialog: one row of the game's
// table of them (Scene/Screens.h), handed to ModuleView and ModuleUI by the
// scene as a setting. The modules read their lobby screens, the screens that
// put the tab bar away and the back key's rules from these rows instead of
// naming view classes, so a new screen is a new row and nothing else here.
#include <typeinfo>
#include <vector>

namespace Tessil::UI {

// What the back key does while the view shows (ModuleUI tries the rows in order).
enum class BackKey {
    Nothing,     // the key is left to the next rule
    Close,       // hide this view (a dialog that is not left to the dialog stack)
    GoHome,      // show the home screen
    StopSearch,  // stop asking for an online match
    AskToQuit,   // ask whether to quit the game
};

struct ScreenInfo {
    const char* name = "";                  // the scene object's name, e.g. "ViewStore"
    const std::type_info* type = nullptr;   // the view's exact class
    bool dialog = false;                    // a modal window in the dialog container, else a screen
    bool lobby = false;                     // a lobby screen (ModuleView::IsInLobby)
    bool hidesTabs = false;                 // the tab bar goes out of sight while it shows
    const char* tab = nullptr;              // the name of its tab in the bar; null: none
    BackKey back = BackKey::Nothing;
    bool backBeforeDialogs = false;         // its back rule is tried before the top dialog is closed
};

using ScreenTable = std::vector<ScreenInfo>;

}  // namespace Tessil::UI
