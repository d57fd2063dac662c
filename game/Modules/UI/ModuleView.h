#pragma once
// Which screen is current. One screen at a time: ShowView hides the current
// one and shows the next, remembering the one before. The match events
// switch screens: a new match shows the overlay, its end the game-over
// screen, a cancelled match the home screen (the game-over screen for an
// online match).
//
// Dialogs are views too, so Views and HideAllViews include them; the dialog
// stack itself is ModuleDialog's. Not here: the reactions to a failed room
// join and to an accepted friendly battle, which come with the network and
// the friends screen.
#include <typeinfo>
#include <vector>

#include "Modules/Module.h"
#include "UI/ScreenInfo.h"
#include "UI/View.h"

namespace Tessil::Modules {

class ModuleMatch;

class ModuleView : public Module {
public:
    ModuleView();

    // Scene setting: the game's screens and dialogs (which of them are lobby screens).
    UI::ScreenTable screens;

    // Every view object, active or not, dialogs included; filled at Init.
    const std::vector<UI::View*>& Views() const { return views_; }
    UI::View* lastView() const { return lastView_; }
    UI::View* previousView() const { return previousView_; }

    // Makes view the current screen; the current one again changes nothing.
    void ShowView(UI::View* view);
    template <class T>
    void ShowView() {
        ShowView(GetViewByType(typeid(T)));
    }
    // The same, and the new screen fades in over 0.2 s.
    void ShowViewWithFade(UI::View* view);
    template <class T>
    void ShowViewWithFade() {
        ShowViewWithFade(GetViewByType(typeid(T)));
    }
    // Back to the screen before the last switch; previousView stays as it is.
    void ShowPreviousView();
    // Hides every view and dialog; no screen is current afterwards.
    void HideAllViews();

    // The first view of exactly this class, or null.
    UI::View* GetViewByType(const std::type_info& type) const;
    template <class T>
    T* GetView() const {
        return static_cast<T*>(GetViewByType(typeid(T)));
    }

    // A lobby screen (store, leaderboard, home, chat or friends: the rows marked lobby) is visible.
    bool IsInLobby() const;

protected:
    void OnInit() override;

private:
    Injection::Inject<ModuleMatch> match;

    std::vector<UI::View*> views_;
    UI::View* lastView_ = nullptr;
    UI::View* previousView_ = nullptr;
};

}  // namespace Tessil::Modules
