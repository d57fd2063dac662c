/*
 * Runs two tween effects: a full-screen image that fades from black, and coins that fly out of a
 * button. Start begins the fade, while the store's events begin bursts through PlayCoinsEffect.
 * Each burst is an object of its own, listed in bursts_ until a delayed routine removes it, so
 * bursts overlap without sharing anything.
 */
#include "Modules/ModuleEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Views/ViewStore.h"

namespace Tessil::Modules {

ModuleEffects::ModuleEffects() : store(this, Injection::Optional) {}

void ModuleEffects::OnInit() {
    // Black already at Init, so nothing of the scene shows through the image before Start begins
    // the fade.
    if (imgFade) imgFade->color = engine::Color::Black();
    if (!store) return;
    store->OnHourlyBonusClaimed.Subscribe([this] {
        if (auto* view = store->View(); view && view->btnBonus)
            if (auto* rect = view->btnBonus->gameObject().GetComponent<engine::RectTransform>()) PlayCoinsEffect(*rect);
    }, this);
    if (auto* view = store->View())
        view->OnRewardCompleted.Subscribe([this, view] {
            if (view->btnWatchAds)
                if (auto* rect = view->btnWatchAds->gameObject().GetComponent<engine::RectTransform>()) PlayCoinsEffect(*rect);
        }, this);
}

void ModuleEffects::PlayCoinsEffect(engine::RectTransform& at) {
    engine::GameObject& burst = engine().CreateObject("CoinsEffect", &at.gameObject());
    auto& rect = burst.AddComponent<engine::RectTransform>();
    // Both anchors at the middle and a size of zero make the burst a single point, from which the
    // coins' local moves are measured.
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.sizeDelta = {0, 0};
    for (int i = 0; i < coinsPerBurst; ++i) {
        engine::GameObject& coin = engine().CreateObject("coin", &burst);
        auto& coinRect = coin.AddComponent<engine::RectTransform>();
        coinRect.sizeDelta = {64, 64};
        auto& image = coin.AddComponent<engine::UIImage>();
        image.sprite = coinSprite;
        image.color = engine::Color{1.0f, 0.8f, 0.25f, 1};
        // The coins fly over the button and must not take the touches meant for it.
        image.raycastTarget = false;
        // Spread round the circle, each a little farther than the last, upwards a touch more.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(coinsPerBurst);
        // The reach goes round 180, 220 and 260. With 12 coins, coin 0 ends at (180, 60) and coin
        // 3, a quarter turn on with reach 180 again, at (0, 240).
        const float reach = 180.0f + 40.0f * static_cast<float>(i % 3);
        engine::DOLocalMove(coin, {std::cos(angle) * reach, std::sin(angle) * reach + 60, 0}, coinsLifetime)
            ->SetEase(engine::Ease::OutQuad);
        engine::DOScale(coin, 0.3f, coinsLifetime)->SetEase(engine::Ease::InQuad);
    }
    bursts_.push_back(&burst);
    engine::GameObject* handle = &burst;
    StartRoutine(Extensions::CR_DelayedAction([this, handle] {
        // The pointer leaves the list before its object is destroyed, so BurstsPlaying counts only
        // bursts still there.
        bursts_.erase(std::remove(bursts_.begin(), bursts_.end(), handle), bursts_.end());
        engine().Destroy(handle);
    }, coinsLifetime));
}

void ModuleEffects::Start() { FadeIn(); }

void ModuleEffects::FadeIn() {
    if (!imgFade) return;
    // An older fade would write the same colour and, on completing, hide the image in the middle
    // of the new one.
    if (fade_) fade_->Kill();
    engine::UIImage* image = imgFade;
    image->color = engine::Color::Black();
    image->gameObject().SetActive(true);
    fade_ = engine::DOColor(
        &image->gameObject(), [image] { return image->color; }, [image](engine::Color c) { image->color = c; },
        engine::Color{0, 0, 0, 0}, fadeInDuration);
    // A clear image still costs a full-screen draw each frame.
    fade_->OnComplete([image] { image->gameObject().SetActive(false); });
}

}  // namespace Tessil::Modules
