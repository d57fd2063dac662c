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
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewMaps.h"

namespace Tessil::Modules {

ModuleUI::ModuleUI()
    : match(this),
      views(this),
      dialogs(this),
      language(this),
      viewHome(this),
      viewMaps(this),
      viewGameFinder(this),
      dialogCustom(this) {}

void ModuleUI::Init() {
    if (IsInitialized()) return;
    if (match) match->OnMatchCreated.Subscribe([this](Match::Types) {
        if (tabs) tabs->gameObject().SetActive(false);
    }, this);
    if (viewHome) viewHome->OnShow.Subscribe([this] { SelectTab(tabHome); }, this);
    if (viewMaps) viewMaps->OnShow.Subscribe([this] { TabsOut(); }, this);
    if (viewGameFinder) viewGameFinder->OnShow.Subscribe([this] { TabsOut(); }, this);

    if (views) views->gameObject().SetActive(true);
    if (dialogs) dialogs->gameObject().SetActive(true);
    if (tabs) {
        tabs->gameObject().SetActive(true);
        tabs->sizeDelta.y = Extensions::NeedToAdjustScale() ? adjustedTabHeight : tabHeight;
    }
    SetFriendRequestsAmount(0);
    if (imgFade) imgFade->SetActive(false);
    if (!coUpdate) coUpdate = StartRoutine(CR_CheckAndroidBackKey());
    SetInitialized();
}

void ModuleUI::TabsIn() {
    Warning("TabsIn");
    if (!tabs) return;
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

std::vector<ModuleUI::BackKeyRule> ModuleUI::BackKeyRules() {
    auto visible = [](UI::View* view) { return view && view->IsVisible(); };
    UI::View* custom = dialogCustom.get();
    UI::View* finder = viewGameFinder.get();
    UI::View* maps = viewMaps.get();
    UI::View* home = viewHome.get();
    return {
        {"close message box", [=] { return visible(custom); }, [custom] { custom->Hide(); }},
        // Stopping the search for an opponent comes with matchmaking; until then the key is only taken.
        {"stop game finder", [=] { return visible(finder); }, [] {}},
        {"maps to home", [=] { return visible(maps); }, [this] { if (views) views->ShowView(viewHome.get()); }},
        {"close top dialog", [this] { return dialogs && !dialogs->VisibleDialogs().empty(); },
         [this] { dialogs->HideMostVisible(); }},
        {"ask to quit", [=] { return visible(home); }, [this] { AskToQuit(); }},
    };
}

std::string ModuleUI::OnBackKey() {
    for (BackKeyRule& rule : BackKeyRules()) {
        if (!rule.applies()) continue;
        rule.act();
        return rule.name;
    }
    return "";
}

void ModuleUI::AskToQuit() {
    if (!dialogCustom) return;
    auto local = [this](const std::string& id) { return language ? language->GetLocal(id) : id; };
    UI::Dialogs::DialogCustom* box = dialogCustom.get();
    box->Show(local("are_you_sure"), local("quit_message"), nullptr, [this] { engine().Quit(); },
              [box] { box->Hide(); });
}

engine::Routine ModuleUI::CR_CheckAndroidBackKey() {
    for (;;) {
        if (auto* input = engine().FindService<engine::Input>(); input && input->GetKeyDown(engine::Key::Escape))
            OnBackKey();
        co_await engine::wait::NextFrame();
    }
}

}  // namespace Tessil::Modules
