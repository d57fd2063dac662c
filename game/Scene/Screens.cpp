/*
 * Keeps one table of the screens and dialogs, with each row joining a screen's flags to the
 * functions that add its view and fill it. ScreenInfos copies out the descriptive part, while
 * BuildScreens walks the same rows and fills the views that the interface already holds. The small
 * helpers take a ScreenInfo, set a few flags and return it, so a row reads as nested calls. Views
 * are matched by their C++ type and not by their name.
 */
#include "Scene/Screens.h"

#include "Art/UiArt.h"
#include "Scene/BuildFriends.h"
#include "Scene/BuildHome.h"
#include "Scene/BuildInterface.h"
#include "Scene/BuildLeaderboard.h"
#include "Scene/BuildMatchScreens.h"
#include "Scene/BuildProfile.h"
#include "Scene/BuildSettings.h"
#include "Scene/BuildStore.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/DialogPause.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Dialogs/DialogSettings.h"
#include "UI/Views/ViewChat.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewOverlay.h"
#include "UI/Views/ViewStore.h"
#include "UI/Views/ViewVideo.h"

namespace Tessil::Scene {

namespace {

using UI::BackKey;
using namespace UI::Views;
using namespace UI::Dialogs;

// Wraps AddComponent in a plain function for each view type, so a row can store its address and
// the view can be added by code that doesn't know the concrete type.
template <class T>
UI::View& Add(engine::GameObject& object) {
    return object.AddComponent<T>();
}

template <class T>
UI::ScreenInfo Screen(const char* name) {
    UI::ScreenInfo info;
    info.name = name;
    // A type_info object lives until the program ends, so its address can be kept. BuildScreens
    // uses it to find the view.
    info.type = &typeid(T);
    return info;
}

template <class T>
UI::ScreenInfo DialogRow(const char* name) {
    UI::ScreenInfo info = Screen<T>(name);
    info.dialog = true;
    return info;
}

UI::ScreenInfo Lobby(UI::ScreenInfo info, const char* tab) {
    info.lobby = true;
    info.tab = tab;
    return info;
}

UI::ScreenInfo Back(UI::ScreenInfo info, BackKey back, bool beforeDialogs) {
    info.back = back;
    info.backBeforeDialogs = beforeDialogs;
    return info;
}

UI::ScreenInfo HidesTabs(UI::ScreenInfo info) {
    info.hidesTabs = true;
    return info;
}

// A row holds the screen's info, the function that adds its view, its builder or null, its tab
// icon as a pointer to a member of UiIcons, and the withInterface flag. Fields left out at the end
// of a row take their defaults.
std::vector<ScreenRow> MakeTable() {
    using Icons = Art::UiIcons;
    return {
        // The back key closes the message box first, whatever is under it.
        {Back(DialogRow<DialogCustom>("DialogCustom"), BackKey::Close, true), &Add<DialogCustom>,
         &BuildDialogCustom, nullptr, true},
        {Back(HidesTabs(Screen<ViewGameFinder>("ViewGameFinder")), BackKey::StopSearch, true), &Add<ViewGameFinder>,
         nullptr},
        // Leaving the map picker goes first even with a dialog open over it.
        {Back(HidesTabs(Screen<ViewMaps>("ViewMaps")), BackKey::GoHome, true), &Add<ViewMaps>, &BuildMapList},
        // Only once no dialog is left to close does the home screen ask whether to quit.
        {Back(Lobby(Screen<ViewHome>("ViewHome"), "tabHome"), BackKey::AskToQuit, false), &Add<ViewHome>,
         &BuildHomeScreen, &Icons::home},
        {Screen<ViewOverlay>("ViewOverlay"), &Add<ViewOverlay>, &BuildOverlayScreen},
        {Screen<ViewGameover>("ViewGameover"), &Add<ViewGameover>, &BuildGameoverScreen},
        {Lobby(Screen<ViewStore>("ViewStore"), "tabStore"), &Add<ViewStore>, &BuildStoreScreen, &Icons::store},
        {Lobby(Screen<ViewLeaderboard>("ViewLeaderboard"), "tabLeaderboard"), &Add<ViewLeaderboard>,
         &BuildLeaderboardScreen, &Icons::trophy},
        {Lobby(Screen<ViewChat>("ViewChat"), "tabChat"), &Add<ViewChat>, nullptr, &Icons::chat},
        {Lobby(Screen<ViewFriends>("ViewFriends"), "tabFriends"), &Add<ViewFriends>,
         &BuildFriendsScreen, &Icons::friends},
        {DialogRow<DialogPause>("DialogPause"), &Add<DialogPause>, &BuildPauseDialog},
        {DialogRow<DialogSettings>("DialogSettings"), &Add<DialogSettings>, &BuildSettingsDialog},
        {DialogRow<DialogProfile>("DialogProfile"), &Add<DialogProfile>, &BuildProfileDialog},
        {DialogRow<DialogItemPicker>("DialogItemPicker"), &Add<DialogItemPicker>, &BuildItemPickerDialog},
        // The rewarded video covers everything; the back key closes it, which skips the video.
        {Back(DialogRow<ViewVideo>("ViewVideo"), BackKey::Close, true), &Add<ViewVideo>, &BuildVideoScreen},
    };
}

}  // namespace

const std::vector<ScreenRow>& Screens() {
    // Made at the first call and kept for the rest of the run, so references to the table and its
    // rows stay valid.
    static const std::vector<ScreenRow> table = MakeTable();
    return table;
}

UI::ScreenTable ScreenInfos() {
    UI::ScreenTable infos;
    for (const ScreenRow& row : Screens()) infos.push_back(row.info);
    return infos;
}

void BuildScreens(engine::Engine& engine, const InterfaceScene& ui) {
    const ScreenContext context{engine, ui};
    for (const ScreenRow& row : Screens()) {
        // Rows without a builder have nothing to fill, and those marked withInterface, such as the
        // message box, are left out of this pass.
        if (!row.build || row.withInterface) continue;
        // A view that the interface does not hold is passed over silently, so a screen that stays
        // empty may simply not have been found here.
        if (UI::View* view = ui.Find(*row.info.type)) row.build(context, *view);
    }
}

}  // namespace Tessil::Scene
