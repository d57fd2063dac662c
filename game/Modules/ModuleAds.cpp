/*
 * Connects the video service to the scene's video screen and turns a finished game-over film into
 * a coin request to the store. OnInit gives the service a player that runs films on the screen,
 * and TryShowRewarded reduces the outcome of a film to yes or no for its caller.
 */
#include "Modules/ModuleAds.h"

#include "Modules/Store/ModuleStore.h"
#include "platform/Ads/VideoAds.h"
#include "UI/Views/ViewVideo.h"

namespace Tessil::Modules {

ModuleAds::ModuleAds() : store(this), video(this, Injection::Optional) {}

platform::VideoAds* ModuleAds::Service() const { return &engine().Get<platform::VideoAds>(); }

void ModuleAds::OnInit() {
    // The film the service plays is the scene's video screen; without one every video fails.
    platform::VideoAds* service = Service();
    if (!service || !video) return;
    UI::Views::ViewVideo* screen = video.get();
    service->SetPlayer([screen](const std::string& placement, std::function<void(platform::VideoAds::ShowResult)> done) {
        screen->Play(placement, std::move(done));
    });
}

bool ModuleAds::IsRewardedReady() const { return Service() && Service()->IsReady(kStorePlacement); }
bool ModuleAds::IsRewardGameoverReady() const { return Service() && Service()->IsReady(kGameoverPlacement); }

void ModuleAds::TryShowRewarded(const std::string& id, std::function<void(bool)> completed) {
    platform::VideoAds* service = Service();
    // When the placement is not ready the callback is never called, so a caller that needs an
    // answer must test readiness first.
    if (!service || !service->IsReady(id)) return;
    service->Show(id, [completed = std::move(completed)](platform::VideoAds::ShowResult outcome) {
        if (completed) completed(outcome == platform::VideoAds::ShowResult::Finished);
    });
}

void ModuleAds::AskGameoverReward(bool isLocalPlayerWinner, std::function<void(bool)> result) {
    if (IsRewardGameoverReady())
        TryShowRewarded(kGameoverPlacement, [this, isLocalPlayerWinner, result](bool finished) {
            if (!finished || !store) return;
            // A true answer needs both the finished film and the store's payment; an unpaid reward
            // raises no event. Listeners hear the change in coins before result is called.
            store->GetGameoverExtraCoins(isLocalPlayerWinner, [this, result](bool paid, int change) {
                if (!paid) return;
                OnAdRewardReceived.Raise(change);
                if (result) result(true);
            });
        });
    if (result) result(false);
}

}  // namespace Tessil::Modules
