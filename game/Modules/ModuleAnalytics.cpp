/*
 * Turns events of the game's modules into named analytics events. OnInit first connects the
 * analytics service to the back-end client, then subscribes one small handler per event, each of
 * which sends through Service() at the moment the event is raised. Modules that are absent are
 * skipped one by one, so the others still report. The player's name takes a path of its own
 * through OnNameSet, which remembers the last one passed on.
 */
#include "Modules/ModuleAnalytics.h"
#include "Modules/Store/ModuleStore.h"

#include "engine/Storage/Prefs.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleMain.h"
#include "Modules/ModuleTutorial.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Analytics.h"
#include "platform/AnalyticsBackend.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Views/ViewLeaderboard.h"
#include "Utils/EnumNames.h"

namespace Tessil::Modules {

ModuleAnalytics::ModuleAnalytics()
    : main(this),
      match(this),
      language(this),
      social(this),
      tutorial(this, Injection::Optional),
      network(this, Injection::Optional),
      leaderboard(this, Injection::Optional),
      store(this, Injection::Optional) {}

ModuleAnalytics::~ModuleAnalytics() = default;

platform::Analytics& ModuleAnalytics::Service() { return engine().Get<platform::Analytics>(); }

void ModuleAnalytics::OnInit() {
    platform::SendAnalyticsThroughBackend(Service(), engine().Get<platform::BackendClient>());
    if (match) {
        match->OnMatchCreated.Subscribe([this](Match::Types type) {
            Service().Send("MatchStart", {{"type", std::string(Utils::EnumName(type))}});
        }, this);
        match->OnEnd.Subscribe([this](Player::Types winner) {
            Service().Send("MatchEnd", {{"winnerType", std::string(Utils::EnumName(winner))}});
        }, this);
        match->OnCancel.Subscribe([this](Player::Types winner) {
            Service().Send("MatchCancel", {{"winnerType", std::string(Utils::EnumName(winner))}});
        }, this);
        match->OnRestart.Subscribe([this] { Service().Send("MatchRestart"); }, this);
    }
    if (network) network->OnNetworkNotCompatible.Subscribe([this] { Service().Send("OnlineNotCompatible"); }, this);
    if (tutorial) tutorial->OnCanceled.Subscribe([this] { Service().Send("TutorialSkip"); }, this);
    if (leaderboard) leaderboard->OnShow.Subscribe([this] { Service().Send("LeaderboardShow"); }, this);
    // The store's like button.
    if (store) store->OnLikeFacebookClicked.Subscribe([this] { Service().Send("Store.LikeFacebook"); }, this);
    if (language) {
        language->OnLanguageSet.Subscribe([this](const Language& set) {
            Service().Send("Language", {{"Preferred", std::string(Utils::EnumName(set.code))}});
        }, this);
        // The active language is sent directly here, without waiting for an event. The launch
        // count limits it to the first run: at 1 it goes out, at 2 or more it does not.
        if (main && main->GameLaunchesAmount() == 1)
            Service().Send("Language", {{"Default", std::string(Utils::EnumName(language->ActiveLanguage().code))}});
    }
    if (social) social->OnNameSet.Subscribe([this](const std::string& nickname) { OnNameSet(nickname); }, this);
}

void ModuleAnalytics::OnNameSet(const std::string& nickname) {
    engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    // Without preferences there is nothing to compare with, so no id is sent at all. With "Ann"
    // stored, a second "Ann" or an empty name stops here, while "Bob" is sent on and then stored.
    if (!prefs || nickname.empty() || lastStoredId.AsString(*prefs) == nickname) return;
    Service().SetUserId(nickname);
    lastStoredId.Set(*prefs, nickname);
}

}  // namespace Tessil::Modules
