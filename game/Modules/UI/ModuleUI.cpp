/*
 * Ties the tab bar to the screens' show events and turns a press of Escape into at most one
 * action. OnInit reads the screens table for its subscriptions, so the table must be filled before
 * then, and it starts the routine that polls the key. Each press builds the rules anew and runs
 * the first that applies. The bar's anchoredPosition.y is 0 in view and minus its height out of
 * view; TabsIn and TabsOut both change it and share tabsTween_.
 */
#include "Modules/UI/ModuleUI.h"

#include "engine/Input/Input.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Tab.h"
#include "UI/View.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::Modules {

ModuleUI::ModuleUI()
    : match(this),
      views(this),
      dialogs(this),
      language(this),
      viewHome(this),
      dialogCustom(this) {}

void ModuleUI::OnInit() {
    // A match switches the bar off without moving it, so its y can still be 0 when TabsIn switches
    // it on again.
    if (match) match->OnMatchCreated.Subscribe([this](Match::Types) {
        if (tabs) tabs->gameObject().SetActive(false);
    }, this);
    // A screen with a tab selects it when shown, however it was shown (the home screen after a match).
    for (UI::Tab* tab : engine().FindObjectsOfType<UI::Tab>())
        if (tab->view) tab->view->OnShow.Subscribe([this, tab] { SelectTab(tab); }, this);
    for (const UI::ScreenInfo& screen : screens)
        if (UI::View* view = ViewOf(screen); view && screen.hidesTabs) view->OnShow.Subscribe([this] { TabsOut(); }, this);

    if (views) views->gameObject().SetActive(true);
    if (dialogs) dialogs->gameObject().SetActive(true);
    if (tabs) {
        tabs->gameObject().SetActive(true);
        tabs->sizeDelta.y = Extensions::NeedToAdjustScale() ? adjustedTabHeight : tabHeight;
    }
    SetFriendRequestsAmount(0);
    if (imgFade) imgFade->SetActive(false);
    // A second polling routine would handle the same key press twice.
    if (!coUpdate) coUpdate = StartRoutine(CR_CheckAndroidBackKey());
}

void ModuleUI::TabsIn() {
    Warning("TabsIn");
    if (!tabs) return;
    // Has to precede the position check: after a match the bar may be inactive yet already at 0.
    tabs->gameObject().SetActive(true);
    if (tabs->anchoredPosition.y == 0) return;
    if (tabsTween_) tabsTween_->Kill();
    engine::RectTransform* bar = tabs;
    tabsTween_ = engine::DOValue(
                     &bar->gameObject(), [bar] { return bar->anchoredPosition.y; },
                     [bar](float y) { bar->anchoredPosition.y = y; }, 0.0f, TabsMoveTime)
                     ->SetEase(engine::Ease::OutExpo);
}

void ModuleUI::TabsOut() {
    Warning("TabsOut");
    if (!tabs) return;
    // A slide-in still running would bring the bar back.
    if (tabsTween_) tabsTween_->Kill();
    tabsTween_.reset();
    // Set at once, without a tween; a bar 200 high goes to -200, just below the edge.
    tabs->anchoredPosition.y = -tabs->size().y;
}

void ModuleUI::SelectTab(UI::Tab* tab) {
    TabsIn();
    if (tab && tab->Toggle) tab->Toggle->SetIsOn(true);
}

void ModuleUI::SetFriendRequestsAmount(int amount) {
    if (friendRequests) friendRequests->SetActive(amount > 0);
    if (txtFriendRequests) txtFriendRequests->text = std::to_string(amount);
}

UI::View* ModuleUI::ViewOf(const UI::ScreenInfo& screen) const {
    // The loaded views, not ModuleView's list: that one is filled by its own Init, which comes later.
    for (UI::View* view : engine().FindObjectsOfType<UI::View>())
        if (typeid(*view) == *screen.type) return view;
    return nullptr;
}

ModuleUI::BackKeyRule ModuleUI::RuleOf(const UI::ScreenInfo& screen) {
    UI::View* view = ViewOf(screen);
    // A row without a loaded view never applies, which is why the Close action can use `view`
    // unchecked: actions run only after this test has passed.
    auto shows = [view] { return view && view->IsVisible(); };
    const std::string viewName = screen.name;
    switch (screen.back) {
        case UI::BackKey::Close:
            return {"close " + viewName, shows, [view] { view->Hide(); }};
        case UI::BackKey::GoHome:
            return {viewName + " to home", shows, [this] { if (views) views->ShowView(viewHome.get()); }};
        case UI::BackKey::StopSearch:
            // Refused by the match while a room is being joined or created.
            return {"stop " + viewName, shows, [this] {
                        // The press counts as handled even if the match refuses, and no later rule
                        // is tried.
                        if (match) match->CancelAskingForOnlineMatch();
                    }};
        case UI::BackKey::AskToQuit:
            return {"ask to quit", shows, [this] { AskToQuit(); }};
        case UI::BackKey::Nothing:
            break;
    }
    return {"", [] { return false; }, [] {}};
}

std::vector<ModuleUI::BackKeyRule> ModuleUI::BackKeyRules() {
    std::vector<BackKeyRule> rules;
    for (const UI::ScreenInfo& screen : screens)
        if (screen.back != UI::BackKey::Nothing && screen.backBeforeDialogs) rules.push_back(RuleOf(screen));
    // Applies even when the top dialog is not skippable. HideMostVisible then does nothing, but
    // the press is used up, so the home screen behind it does not ask to quit.
    rules.push_back({"close top dialog", [this] { return dialogs && !dialogs->VisibleDialogs().empty(); },
                     [this] { dialogs->HideMostVisible(); }});
    for (const UI::ScreenInfo& screen : screens)
        if (screen.back != UI::BackKey::Nothing && !screen.backBeforeDialogs) rules.push_back(RuleOf(screen));
    return rules;
}

std::string ModuleUI::OnBackKey() {
    for (BackKeyRule& rule : BackKeyRules()) {
        if (!rule.applies()) continue;
        rule.act();
        // Stopping here matters because an action can make a later rule true: closing the last
        // dialog over the home screen would otherwise bring up the quit question in the same
        // press.
        return rule.name;
    }
    return "";
}

void ModuleUI::AskToQuit() {
    if (!dialogCustom) return;
    // Without the language module the text ids themselves are shown.
    auto local = [this](const std::string& id) { return language ? language->GetLocal(id) : id; };
    UI::Dialogs::DialogCustom* box = dialogCustom.get();
    box->Show(local("are_you_sure"), local("quit_message"), nullptr, [this] { engine().Quit(); },
              [box] { box->Hide(); });
}

engine::Routine ModuleUI::CR_CheckAndroidBackKey() {
    for (;;) {
        if (auto* input = engine().FindService<engine::Input>(); input && input->GetKeyDown(engine::Key::Escape))
            OnBackKey();
        // Gives control back to the engine on every pass; without it the endless loop would never
        // let the frame finish.
        co_await engine::wait::NextFrame();
    }
}

}  // namespace Tessil::Modules
