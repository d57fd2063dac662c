// The coins of the rewarded videos: the store's video and the game-over
// screen's extra coins. The server pays each at most as its rules allow
// (a cooldown for the store's video, once per rewarded online match for the
// extra coins), whatever the game asks.
#include <nlohmann/json.hpp>

#include "CloudScript/AnswerFields.h"
#include "engine/UI/Button.h"
#include "Extensions.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleAds.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleMain.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Views/ViewGameover.h"

namespace Tessil::Modules {

void ModuleStore::GetStoreReward() {
    auto* backend = engine().FindService<platform::BackendClient>();
    if (!backend || !backend->IsSignedIn()) {
        SayNoConnection();
        return;
    }
    // The coins show when the server has paid them (its answer carries the balance): added
    // before, they would stay on screen whenever the server is gone or refuses the video.
    backend->ExecuteScript(
        "GetStoreReward", nlohmann::json::object(),
        [this](const nlohmann::json& result) {
            if (const int balance = CloudScript::IntOf(result, "Balance", -1, 0); balance >= 0) SetServerBalance(balance);
            else RequestInventory(nullptr, false);
            if (audio) audio->PlaySound("Purchase");
        },
        [this](const platform::BackendError& error) {
            Error("The store's video reward was refused. " + error.Report());
            if (error.code == platform::BackendError::kNoAnswer) SayNoConnection();
        },
        this);
}

void ModuleStore::GetGameoverExtraCoins(bool winner, std::function<void(bool paid, int change)> callback) {
    auto* backend = engine().FindService<platform::BackendClient>();
    if (!backend || !backend->IsSignedIn()) {
        if (callback) callback(false, 0);
        return;
    }
    auto shared = std::make_shared<std::function<void(bool, int)>>(std::move(callback));
    backend->ExecuteScript(
        "GetGameoverExtraCoins", nlohmann::json{{"winner", winner}},
        [this, shared](const nlohmann::json& result) {
            const int balance = CloudScript::IntOf(result, "Balance", -1, 0);
            if (balance < 0) {
                Error("The extra coins' answer carries no balance: " + result.dump());
                if (*shared) (*shared)(false, 0);
                return;
            }
            SetServerBalance(balance);
            if (*shared) (*shared)(true, CloudScript::IntOf(result, "BalanceChange", 0, 0));
        },
        [this, shared](const platform::BackendError& error) {
            Error("Error: " + error.name + ": " + error.message);
            if (*shared) (*shared)(false, 0);
        },
        this);
}

void ModuleStore::SetGameoverExtraCoinsButton(bool isLocalPlayerWinner) {
    // Only a paid online match earns extra coins; the server refuses them for any other.
    if (!match || !match->IsOnlineMatch()) {
        extraCoinsWinner.reset();
        ShowExtraCoinsOffer();
        return;
    }
    extraCoinsWinner = isLocalPlayerWinner;
    ShowExtraCoinsOffer();
}

void ModuleStore::ShowExtraCoinsOffer() {
    if (!gameover || !gameover->btnMoreCoins) return;
    engine::Button* button = gameover->btnMoreCoins;
    auto* backend = engine().FindService<platform::BackendClient>();
    // Offered only for a match the server paid for and only when a video is there to watch.
    const bool offer = extraCoinsWinner && backend && backend->IsSignedIn() && ads && ads->IsRewardGameoverReady();
    button->gameObject().SetActive(offer);
    if (!offer) return;
    const bool winner = *extraCoinsWinner;
    Extensions::SetClickAction(*button, [this, button, winner] {
        button->gameObject().SetActive(false);
        extraCoinsWinner.reset();  // one video per match
        button->onClick.Clear();
        if (ads) ads->AskGameoverReward(winner, nullptr);
    });
}

void ModuleStore::InitVideos() {
    if (match) match->OnMatchCreated.Subscribe([this](Match::Types) { extraCoinsWinner.reset(); }, this);
    if (gameover) gameover->OnShow.Subscribe([this] { ShowExtraCoinsOffer(); }, this);
    if (ads) ads->OnAdRewardReceived.Subscribe([this](int coins) {
        if (gameover) gameover->AddCoinsReward(coins);
    }, this);
}

}  // namespace Tessil::Modules
