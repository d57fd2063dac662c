// The hourly bonus: the period from the title data, the unlock time and the
// server's clock from "GetHourlyBonusUnlockTime", the count-down on both
// screens and the claim.
//
// The count-down never trusts the device's calendar clock nor the frames: it
// keeps the engine clock's reading at which a claim is allowed (the server's
// unlock time less its own clock, from the moment the answer came), so a
// pause of the app, during which no frame runs, still counts.
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "CloudScript/AnswerFields.h"
#include "engine/Storage/JsonInput.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"
#include "UI/Views/ViewStore.h"

namespace Tessil::Modules {

namespace {

constexpr const char* kUnknownTimeLeft = "--:--";

engine::Routine CR_UpdateHourlyBonus(ModuleStore* store) {
    // Ticks carry the seconds left, rounded up, down to 1, each when the shown second changes; a
    // last tick of 0 lets the labels say the bonus is open.
    double last = -1;
    while (store->BonusTimeLeft() > 0) {
        const double left = std::ceil(store->BonusTimeLeft());
        if (left != last) store->OnBonusTimerTick.Raise(left);
        last = left;
        co_await engine::wait::RealSeconds(std::min(1.0, store->BonusTimeLeft() - (left - 1)));
    }
    store->OnBonusTimerTick.Raise(0);
}

std::optional<double> NumberOf(const nlohmann::json& text) {
    if (!text.is_string()) return std::nullopt;
    const std::string& s = text.get_ref<const std::string&>();
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

void ModuleStore::InitBonus() {
    OnHourlyBonusInitialized.Subscribe([this](double seconds) {
        StartHourlyBonusUpdate();
        ShowBonusTimer(seconds);
        if (home) home->ToggleBonusTimer(true);
        if (View()) View()->ToggleBonusTimer(true);
    }, this);
    OnBonusTimerTick.Subscribe([this](double seconds) { ShowBonusTimer(seconds); }, this);
    if (home) home->OnShow.Subscribe([this] { InitializeHourlyBonus(); }, this);
}

double ModuleStore::BonusTimeLeft() const {
    if (!bonusKnown) return 0;
    return bonusDeadline - engine().clock().Now();
}

void ModuleStore::SetBonusTimeLeft(double seconds) {
    bonusKnown = true;
    bonusDeadline = engine().clock().Now() + seconds;
}

void ModuleStore::ShowBonusTimer(double seconds) {
    if (home) home->SetBonusTimer(seconds);
    if (!View()) return;
    // Unknown is not "open": without the server's unlock time the store's label shows no figure.
    if (bonusKnown) View()->SetBonusTimer(seconds);
    else if (View()->txtBonusTimeLeft) View()->txtBonusTimeLeft->text = kUnknownTimeLeft;
}

void ModuleStore::StartHourlyBonusUpdate() {
    StopRoutine(coUpdateHourlyBonus);
    coUpdateHourlyBonus = StartRoutine(CR_UpdateHourlyBonus(this));
}

void ModuleStore::InitializeHourlyBonus() {
    if (hourlyBonusData || !network || !network->IsPreAuthorized() || !main) return;
    main->GetTitleData([this](const ModuleMain::TitleData& data) {
        const auto it = data.find("hourly_bonus");
        const auto json = it == data.end() ? std::nullopt : engine::ParseOutsideJson(it->second, 2, nullptr);
        if (!json || !json->is_object() || !(*json)["time"].is_number() || (*json)["time"].get<double>() <= 0) {
            Error("Title data has no valid \"hourly_bonus\"");
            return;
        }
        if (hourlyBonusData) return;  // another initialisation got there first
        hourlyBonusData = HourlyBonus{(*json)["time"].get<double>(), CloudScript::IntOf(*json, "reward")};
        auto* backend = engine().FindService<platform::BackendClient>();
        if (!backend || !backend->IsSignedIn()) return;
        backend->ExecuteScript(
            "GetHourlyBonusUnlockTime", nlohmann::json::object(),
            [this](const nlohmann::json& result) {
                const nlohmann::json list = result.is_object() ? result.value("data", nlohmann::json()) : nlohmann::json();
                const auto unlock = list.is_array() && list.size() >= 2 ? NumberOf(list[0]) : std::nullopt;
                const auto now = list.is_array() && list.size() >= 2 ? NumberOf(list[1]) : std::nullopt;
                if (!unlock || !now) {
                    Error("The bonus unlock time's answer is not two times: " + result.dump());
                    hourlyBonusData.reset();  // asked again at the next showing
                    return;
                }
                bonusUnanswered = false;
                SetBonusTimeLeft(*unlock - *now);
                OnHourlyBonusInitialized.Raise(BonusTimeLeft());
            },
            [this](const platform::BackendError& error) {
                Error(error.Report());
                bonusUnanswered = error.code == platform::BackendError::kNoAnswer;
                hourlyBonusData.reset();  // asked again at the next showing of the home screen or the store
            },
            this);
    });
}

void ModuleStore::GetHourlyBonus() {
    if (!network) return;
    // Without the server's unlock time there is nothing to claim: the tap asks again, and says why
    // when it is the connection (not an answer still on its way, nor a title data without a bonus).
    if (!network->IsPreAuthorized() || !hourlyBonusData || !bonusKnown || !CanReachServer()) {
        if (!network->IsPreAuthorized() || !CanReachServer() || bonusUnanswered) SayNoConnection();
        InitializeHourlyBonus();
        return;
    }
    if (const double left = BonusTimeLeft(); left > 0) {
        // Minutes and seconds of what is left: the hours are not shown.
        const long long total = static_cast<long long>(std::ceil(left));
        char text[16];
        std::snprintf(text, sizeof text, "%02lld:%02lld", (total / 60) % 60, total % 60);
        if (popup && lang) popup->Show(lang->GetLocal("bonus_wait_for") + " " + text, 0.25f, 1, 1);
        return;
    }
    SetBonusTimeLeft(hourlyBonusData->time * 60);
    StartHourlyBonusUpdate();
    ShowBonusTimer(BonusTimeLeft());
    OnHourlyBonusClaimed.Raise();
    auto* backend = engine().FindService<platform::BackendClient>();
    if (!backend || !backend->IsSignedIn()) return;
    backend->ExecuteScript(
        "GetHourlyBonus", nlohmann::json::object(),
        [this](const nlohmann::json& result) {
            int balance = -1;
            if (result.is_number_integer()) balance = CloudScript::IntOf(nlohmann::json{{"b", result}}, "b", -1, 0);
            else if (result.is_string()) balance = std::atoi(result.get<std::string>().c_str());
            if (balance < 0) {
                Error("The bonus's answer is not a balance: " + result.dump());
                return;
            }
            if (userInventory) userInventory->VirtualCurrency[Store::kCoins] = balance;
            if (PlayerBalance() >= balance) return;
            if (View()) View()->PlayBalanceUpdateAnimation(PlayerBalance(), balance, 1);
            else SetLocalPlayerBalance(balance);
        },
        [this](const platform::BackendError& error) {
            if (error.code == platform::BackendError::kScriptError) {
                Error(error.name + ": " + error.message);
                // Refused as too early: the server's clock is the one to follow.
                hourlyBonusData.reset();
                InitializeHourlyBonus();
            } else {
                Error("Error claiming bonus. " + error.Report());
                // Whether the claim reached the server is not known: the count-down started for it
                // is forgotten, and the unlock time is read again once the server answers.
                bonusUnanswered = error.code == platform::BackendError::kNoAnswer;
                if (bonusUnanswered) SayNoConnection();
                StopRoutine(coUpdateHourlyBonus);
                bonusKnown = false;
                hourlyBonusData.reset();
                ShowBonusTimer(0);
                if (home) home->ToggleBonusTimer(false);
            }
        },
        this);
}

}  // namespace Tessil::Modules
