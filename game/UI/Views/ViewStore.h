#pragma once
// The store, one of the lobby screens: the balance, the hourly bonus button
// with its count-down, the rewarded video's button, the like button, and
// below them one section per item class with a tile per item, scrolling.
//
// The module that owns it (ModuleStore) builds the sections and tiles and
// answers their taps; the screen lays them out, shows the figures it is
// given and runs its own video button: a tap makes it untappable and asks
// for the "rewardedVideo" placement, and it becomes tappable again only when
// a video is ready afterwards. A video watched to the end raises
// OnRewardCompleted; nothing plays that the player did not ask for.
//
// While the catalog has not arrived the screen is in its loading state:
// the sections' place shows "loading" instead. When it cannot be had (no
// connection, no sign-in, the request failed) the screen says so with a
// button to try again, rather than "loading" for good.
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "Injection/Inject.h"
#include "UI/View.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}

namespace Tessil::Modules {
class ModuleAds;
class ModuleLanguage;
class ModuleStore;
}

namespace Tessil::UI::Views {

namespace Store {
class ContainerView;
}

class ViewStore : public View {
public:
    ViewStore();

    // Scene settings.
    std::function<Store::ContainerView*(engine::GameObject& parent)> refContainer;  // makes one section
    engine::RectTransform* scrollContent = nullptr;  // the sections' parent
    engine::ScrollRect* scroll = nullptr;
    engine::Button* btnBonus = nullptr;
    engine::Text* txtBonusTimeLeft = nullptr;
    engine::Button* btnWatchAds = nullptr;
    engine::Button* btnLikeFB = nullptr;
    engine::Text* txtBalance = nullptr;
    engine::GameObject* failed = nullptr;  // the message and the retry button, shown in the failed state
    engine::Button* btnRetry = nullptr;
    float sectionSpacing = 20;

    static constexpr const char* kPlacement = "rewardedVideo";

    engine::Event<> OnRewardCompleted;  // the store's video was watched to the end
    engine::Event<> OnBonusClicked;
    engine::Event<> OnLikeClicked;
    engine::Event<> OnRetryClicked;

    void Show() override;
    void Hide() override;

    // A new section after the others, titled and shown.
    Store::ContainerView* CreateContainer(const std::string& id, const std::string& title);
    // Every section and its tiles go; the next build starts from none.
    void RemoveContainers();
    const std::vector<Store::ContainerView*>& Containers() const { return containers; }
    // Stacks the sections from the top after tiles were added.
    void Layout();

    // The bonus button: tappable or not, and its label (the time left, or the localized "open").
    void ToggleBonusTimer(bool enable);
    void SetBonusTimer(double secondsLeft);
    // The balance goes from oldBalance to newBalance over duration seconds through the wallet, so
    // every balance label counts with it.
    void PlayBalanceUpdateAnimation(int oldBalance, int newBalance, float duration = 1);
    void SetBalance(int balance);
    // A balance the server answered ends a count-up: its later steps would write figures of before.
    void StopBalanceUpdateAnimation();
    // The count-up is writing a step now (its own writes do not stop it).
    bool IsWritingCountUp() const { return writingCountUp_; }
    // The catalog could not be had: the loading line goes and the message with its retry button
    // shows; off when loading again or built.
    void SetFailed(bool on);
    bool Failed() const { return failed_; }
    void ScrollToTop(float duration = 0);
    void ShowLikeButton(bool show);

    // The video button's own tap.
    void WatchAdsClick();

protected:
    void Awake() override;

private:
    Injection::Inject<Modules::ModuleStore> store;
    Injection::Inject<Modules::ModuleAds> ads;
    Injection::Inject<Modules::ModuleLanguage> lang;

    std::vector<Store::ContainerView*> containers;
    engine::RoutineHandle balanceRoutine_, scrollRoutine_;
    bool bound_ = false;
    bool writingCountUp_ = false;
    bool failed_ = false;
};

}  // namespace Tessil::UI::Views
