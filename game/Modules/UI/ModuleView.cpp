/*
 * Keeps one screen current and lets match events choose it. OnInit collects the view objects once,
 * subscribes to the match and opens the home screen. Switches pass through ShowView, which keeps
 * the screen being left in previousView_, and ShowPreviousView goes back to that one.
 */
#include "Modules/UI/ModuleView.h"

#include "engine/Tween/Tween.h"
#include "engine/UI/CanvasGroup.h"
#include "Modules/Match/ModuleMatch.h"
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::Modules {

using namespace UI::Views;

ModuleView::ModuleView() : match(this) {}

void ModuleView::OnInit() {
    // Has to come before the first ShowView: GetViewByType searches this list, and with an empty
    // list it would find no home screen.
    views_ = engine().FindObjectsOfType<UI::View>();
    if (match) {
        match->OnMatchCreated.Subscribe(
            [this](Match::Types) {
                // This clears lastView_, so the overlay is shown again even if it was current
                // already, and previousView_ keeps its older value.
                HideAllViews();
                ShowView<ViewOverlay>();
            },
            this);
        match->OnEnd.Subscribe([this](Player::Types) { ShowView<ViewGameover>(); }, this);
        match->OnCancel.Subscribe(
            [this](Player::Types) {
                if (match->IsOnlineMatch())
                    ShowView<ViewGameover>();
                else
                    ShowView<ViewHome>();
            },
            this);
        match->OnlineMatchAsked.Subscribe([this] { ShowViewWithFade<ViewGameFinder>(); }, this);
        match->OnlineMatchAskCanceled.Subscribe([this] { ShowView<ViewHome>(); }, this);
    }
    HideAllViews();
    ShowView<ViewHome>();
}

void ModuleView::ShowView(UI::View* view) {
    // A type that has no view arrives here as null: the current screen is hidden and none takes
    // its place.
    if (view == lastView_) return;
    if (lastView_) {
        lastView_->Hide();
        previousView_ = lastView_;
    }
    lastView_ = view;
    if (view) view->Show();
}

void ModuleView::ShowViewWithFade(UI::View* view) {
    ShowView(view);
    if (!view) return;
    engine::GameObject& object = view->gameObject();
    auto* group = object.GetComponent<engine::CanvasGroup>();
    if (!group) group = &object.AddComponent<engine::CanvasGroup>();
    // Runs even when ShowView returned early, so asking for the current screen again replays the
    // fade.
    group->alpha = 0;
    engine::DOValue(
        &object, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, 0.2f);
}

void ModuleView::ShowPreviousView() {
    if (lastView_) lastView_->Hide();
    // With nothing to go back to no screen is current, so the hidden one can be shown again.
    lastView_ = previousView_;
    // previousView_ is not changed, so a second call in a row hides and shows the same screen.
    if (lastView_) lastView_->Show();
}

void ModuleView::HideAllViews() {
    for (UI::View* view : views_) view->Hide();
    lastView_ = nullptr;
}

UI::View* ModuleView::GetViewByType(const std::type_info& type) const {
    for (UI::View* view : views_)
        if (typeid(*view) == type) return view;
    return nullptr;
}

bool ModuleView::IsInLobby() const {
    for (UI::View* view : views_) {
        if (!view->IsVisible()) continue;
        for (const UI::ScreenInfo& screen : screens)
            if (screen.lobby && *screen.type == typeid(*view)) return true;  // exact class, not a subclass
    }
    return false;
}

}  // namespace Tessil::Modules
