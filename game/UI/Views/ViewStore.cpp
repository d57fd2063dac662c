/*
 * Runs the store screen: it stacks the sections, shows balance and bonus time, and passes taps on
 * as events, handling only the video button itself. Sections are added one by one and placed by
 * Layout, which has to run again whenever a section's height changes. A balance count-up does not
 * write the label directly: each step goes to the store module, with writingCountUp_ raised so
 * that these writes can be told from others. Loading and failed exclude each other when a failure
 * is set.
 */
#include "UI/Views/ViewStore.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAds.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Views/Store/ContainerView.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::UI::Views {

ViewStore::ViewStore() : store(this), ads(this, Injection::Optional), lang(this) {}

void ViewStore::Awake() {
    // Wiring and starting state are applied once, so a repeated Awake cannot put a filled store
    // back to loading.
    if (!bound_) {
        bound_ = true;
        if (btnBonus) {
            Extensions::SetClickAction(*btnBonus, [this] { OnBonusClicked.Raise(); });
            btnBonus->interactable = false;  // until the unlock time is known
        }
        if (btnWatchAds) Extensions::SetClickAction(*btnWatchAds, [this] { WatchAdsClick(); });
        if (btnLikeFB) Extensions::SetClickAction(*btnLikeFB, [this] { OnLikeClicked.Raise(); });
        if (btnRetry) Extensions::SetClickAction(*btnRetry, [this] { OnRetryClicked.Raise(); });
        SetLoading(true);
        SetFailed(false);
    }
    View::Awake();
}

void ViewStore::WatchAdsClick() {
    // The method is public, so a call that does not come from a tap has to respect the untappable
    // state too.
    if (!btnWatchAds || !btnWatchAds->interactable) return;
    // Only the server pays a video: without it the player would watch for nothing, so it says
    // so instead of playing.
    if (store && !store->CanReachServer()) {
        store->SayNoConnection();
        return;
    }
    // Turned off before the request, since the callback turns it back on and may come during the
    // call.
    btnWatchAds->interactable = false;
    // No video ready: nothing plays and the button stays untappable while the store exists.
    if (ads)
        ads->TryShowRewarded(kPlacement, [this](bool finished) {
            // Readiness is asked anew after the video, so the button stays off when no further one
            // is loaded. The button is settled before the reward event runs its listeners.
            if (btnWatchAds) btnWatchAds->interactable = ads && ads->IsRewardedReady();
            if (finished) OnRewardCompleted.Raise();
        });
}

void ViewStore::Show() {
    View::Show();
    // The balance may have changed while the screen was hidden, so the label is refreshed on each
    // showing.
    if (store) SetBalance(store->PlayerBalance());
}

void ViewStore::Hide() {
    ScrollToTop();
    View::Hide();
}

Store::ContainerView* ViewStore::CreateContainer(const std::string& id, const std::string& title) {
    if (!refContainer || !scrollContent) return nullptr;
    Store::ContainerView* section = refContainer(scrollContent->gameObject());
    if (!section) return nullptr;
    section->gameObject().name = id;
    section->Id = id;
    if (section->txtTitle) section->txtTitle->text = title;
    section->gameObject().SetActive(true);
    containers.push_back(section);
    // The new section is measured as it stands now; tiles added to it afterwards need another
    // Layout.
    Layout();
    return section;
}

void ViewStore::RemoveContainers() {
    for (Store::ContainerView* section : containers) engine().Destroy(&section->gameObject());
    // Emptied before Layout, which would otherwise measure destroyed sections.
    containers.clear();
    Layout();
}

void ViewStore::Layout() {
    if (!scrollContent) return;
    float y = 0;
    for (Store::ContainerView* section : containers) {
        auto* rect = section->gameObject().GetComponent<engine::RectTransform>();
        rect->SetAnchors({0, 1}, {1, 1});
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, y};
        rect->sizeDelta = {0, section->Height()};
        // Sections 300 and 500 high with spacing 20 sit at 0 and -320, and the content becomes 840
        // tall, the last spacing included.
        y -= section->Height() + sectionSpacing;
    }
    scrollContent->sizeDelta.y = -y;
}

void ViewStore::ToggleBonusTimer(bool enable) {
    if (btnBonus) btnBonus->interactable = enable;
}

void ViewStore::SetBonusTimer(double secondsLeft) {
    if (txtBonusTimeLeft && lang) txtBonusTimeLeft->text = Extensions::HourlyBonusTimeLeft(secondsLeft, lang->GetLocal("open"));
}

void ViewStore::SetBalance(int balance) {
    if (txtBalance) txtBalance->text = ThousandsSeparated(balance);
}

void ViewStore::PlayBalanceUpdateAnimation(int oldBalance, int newBalance, float duration) {
    // Only one count-up may run, or two would write competing figures.
    StopRoutine(balanceRoutine_);
    balanceRoutine_ = StartRoutine(Extensions::CR_Lerp(engine().time(), static_cast<float>(oldBalance),
                                                       static_cast<float>(newBalance), duration, [this, newBalance](float v) {
        if (!store) return;
        writingCountUp_ = true;
        // The last step writes the integer itself, because a float cannot hold every large
        // balance: 16777217 becomes 16777216 as a float, yet the exact figure is stored.
        store->SetLocalPlayerBalance(v >= static_cast<float>(newBalance) ? newBalance : static_cast<int>(v));
        writingCountUp_ = false;
    }));
}

void ViewStore::StopBalanceUpdateAnimation() { StopRoutine(balanceRoutine_); }

void ViewStore::SetFailed(bool on) {
    failed_ = on;
    if (failed) failed->SetActive(on);
    // Turning the failure off leaves the loading state alone; the caller sets that separately.
    if (on) SetLoading(false);
}

void ViewStore::ScrollToTop(float duration) {
    if (!scroll) return;
    // Stopped even for an immediate jump, or a running scroll would move the list again on its
    // next step.
    StopRoutine(scrollRoutine_);
    if (duration <= 0) {
        // 1 is the top of the list and 0 the bottom.
        scroll->SetVerticalNormalizedPosition(1);
        return;
    }
    engine::ScrollRect* list = scroll;
    scrollRoutine_ = StartRoutine(Extensions::CR_Lerp(engine().time(), list->verticalNormalizedPosition(), 1, duration,
                                                      [list](float t) { list->SetVerticalNormalizedPosition(t); }));
}

void ViewStore::ShowLikeButton(bool show) {
    if (btnLikeFB) btnLikeFB->gameObject().SetActive(show);
}

}  // namespace Tessil::UI::Views
