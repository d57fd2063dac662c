/*
 * Runs the home screen: it binds the buttons, keeps the figures on its labels current and drives
 * the title through idle, squeeze and rage. Prepare does the one-time wiring and must come before
 * anything else writes to the labels, so both Awake and Show call it first. After that, the
 * store's events and calls from outside bring in values, and PopIn grows a hidden panel once there
 * is something to show in it. Taps on the match buttons set the match kind on ModuleMatch, then
 * ask for an online match or open the map choice. The title has no timer: it moves on only when
 * its animation reports that a clip has ended or looped.
 */
#include "UI/Views/ViewHome.h"

#include <cstdlib>

#include "engine/Anim/ClipAnimation.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Match/Player.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/ModuleAudio.h"
#include "Modules/Store/ModuleStore.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Dialogs/DialogSettings.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewPopup.h"
#include "UI/HatSeat.h"
#include "Utils/Random.h"

namespace Tessil::UI::Views {

// Copies the digits from the left and puts a comma wherever the number of digits still to come is
// a multiple of three. With 1234567 that is before index 1 (six left) and index 4 (three left),
// giving "1,234,567". The i > 0 test keeps a comma from leading a number such as 123456.
std::string ThousandsSeparated(int n) {
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in an
    // int.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(n)));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// Only the network is marked optional; OnlineClick skips its connection check when there is none.
ViewHome::ViewHome()
    : match(this), lang(this), store(this), popup(this), moduleView(this), audio(this), network(this, Injection::Optional) {}

void ViewHome::Awake() {
    Prepare();
    View::Awake();
}

void ViewHome::Show() {
    // A screen woken before its parts were given prepares on its first showing instead.
    Prepare();
    // Has to follow Prepare, which writes "loading" into the same label and would otherwise
    // replace the time. Without bonus data the label keeps that text.
    if (store && store->HourlyBonusData()) SetBonusTimer(store->BonusTimeLeft());
    View::Show();
}

void ViewHome::Prepare() {
    // The hotseat button stands for all the references being filled: until it is set nothing is
    // wired and a later call tries again. The other parts are checked one by one. The flag keeps a
    // second call from subscribing twice.
    if (prepared || !btnHotseat) return;
    prepared = true;

    if (btnOnline) Extensions::SetClickAction(*btnOnline, [this] { OnlineClick(); });
    Extensions::SetClickAction(*btnHotseat, [this] { HotseatClick(); });
    if (btnAI) Extensions::SetClickAction(*btnAI, [this] { AIClick(); });
    if (btnTitle) Extensions::SetClickAction(*btnTitle, [this] { PlayTitleAnimation(); });
    if (btnProfile) Extensions::SetClickAction(*btnProfile, [this] { OnProfileClicked.Raise(); });
    if (btnSettings) Extensions::SetClickAction(*btnSettings, [this] {
        if (settings) settings->Show();
    });

    const float titleScale = Extensions::NeedToAdjustScale() ? 0.9f : 1.0f;
    if (title) title->gameObject().localScale = {titleScale, titleScale, 1};
    // Zero scale is the hidden state that PopIn starts from.
    for (engine::RectTransform* panel : {profile, wallet, bonus, rank})
        if (panel) panel->gameObject().localScale = {0, 0, 1};

    if (store) {
        store->OnBalanceSet.Subscribe([this](Modules::ModuleStore*, const Modules::OnBalanceSetHandler& e) { OnBalanceSet(e); }, this);
        store->OnEntryPriceSet.Subscribe([this](int price) {
            if (txtOnlinePrice) txtOnlinePrice->text = std::to_string(price);
        }, this);
        // The events report only later changes, so the current price and balance are read once
        // here.
        if (txtOnlinePrice) txtOnlinePrice->text = std::to_string(store->OnlineEntryPrice());
        if (txtCoinBalance) txtCoinBalance->text = ThousandsSeparated(store->PlayerBalance());
    }
    if (txtBonusTimeLeft && lang) txtBonusTimeLeft->text = lang->GetLocal("loading");

    if (titleAnimation) {
        titleAnimation->OnComplete.Subscribe([this](const std::string& clip) { OnTitleAnimationComplete(clip); }, this);
        // A looping pass counts as a completion too: the rage is counted by them.
        titleAnimation->OnLoop.Subscribe([this](const std::string& clip) { OnTitleAnimationComplete(clip); }, this);
        titleAnimation->Play(kClipIdle, true);
    }
}

void ViewHome::SetNickname(const std::string& name) {
    // An empty name leaves the old label and does not reveal the panels.
    if (name.empty()) return;
    if (txtName) txtName->text = name;
    PopIn(profile, 0);
    PopIn(wallet, 0.1f);
}

void ViewHome::SetProfileInfo(const Player& player) {
    SetNickname(player.Nickname);
    if (imgAvatar) imgAvatar->sprite = player.Icon ? player.Icon : texIconDefault;
    // The record's rank until the leaderboard tells a newer one.
    if (txtRank) txtRank->text = std::to_string(player.Rank);
    // Repeated here because SetNickname returns before its own pops when the name is empty.
    PopIn(profile, 0);
    PopIn(wallet, 0.1f);
    PopIn(rank, 0.1f);
}

void ViewHome::SetHat(const engine::SpritePtr& hat, engine::Vec2 offset) {
    if (imgHat) UI::SeatHat(*imgHat, hat, offset);
}

void ViewHome::OnBalanceSet(const Modules::OnBalanceSetHandler& change) {
    if (txtCoinBalance) txtCoinBalance->text = ThousandsSeparated(change.New);
}

void ViewHome::ShowWallet() { PopIn(wallet, 0); }

void ViewHome::SetBonusTimer(double secondsLeft) {
    if (txtBonusTimeLeft && lang) txtBonusTimeLeft->text = Extensions::HourlyBonusTimeLeft(secondsLeft, lang->GetLocal("open"));
}

// Hiding puts the scale back to zero at once, without a tween, which also lets the next enable pop
// the panel in again.
void ViewHome::ToggleBonusTimer(bool enable) {
    if (!bonus) return;
    if (enable) PopIn(bonus, 0);
    else bonus->gameObject().localScale = {0, 0, 1};
}

void ViewHome::OnLocalStatsUpdated(const std::vector<CloudScript::StatisticValue>& stats) {
    for (const CloudScript::StatisticValue& statistic : stats) {
        if (statistic.StatisticName != "rank") continue;
        if (txtRank) txtRank->text = std::to_string(statistic.Value);
        PopIn(rank, 0);
        return;
    }
}

void ViewHome::PopIn(engine::RectTransform* panel, float delay) {
    // Every new figure would otherwise restart the pop of a panel that is already in.
    if (!panel || panel->gameObject().localScale.x == 1.0f) return;
    engine::DOScale(panel->gameObject(), 1.0f, 0.25f)->SetEase(engine::Ease::OutBack)->SetDelay(delay);
}

// Both refusals return before SetTypeOnline. A missing store counts as not being able to pay,
// while a missing network does not block the request.
void ViewHome::OnlineClick() {
    // Without the coins only the notice: no request is sent and the next match's kind stays as it was.
    if (!store || !store->CanAffordOnlineMatch()) {
        if (popup && lang) popup->Show(lang->GetLocal("warning_no_coins"), 0.25f, 2.5f, 1);
        return;
    }
    // Known to have no connection: said at once, without a search that could only time out.
    if (network && network->IsConnectionKnownLost()) {
        if (popup && lang) popup->Show(lang->GetLocal("warning_no_connection"), 0.25f, 2.5f, 1);
        return;
    }
    if (match) {
        match->SetTypeOnline();
        match->AskForOnlineMatch();
    }
    if (audio) audio->PlaySound("Online");
}

void ViewHome::HotseatClick() {
    // Only the kind of match is set here; the map screen opens next and is passed nothing.
    if (match) match->SetTypeLocal();
    if (moduleView) moduleView->ShowView<ViewMaps>();
}

void ViewHome::AIClick() {
    if (match) match->SetTypeAI();
    if (moduleView) moduleView->ShowView<ViewMaps>();
}

void ViewHome::PlayTitleAnimation() {
    // Taps count only while the title idles, so a squeeze under way cannot be restarted and is
    // counted once.
    if (!titleAnimation || titleAnimation->currentClip() != kClipIdle) return;
    std::string sound = "SqueezeRage";
    if (titleClicksAmount < titleClicksLimit) sound = "Squeeze" + std::to_string(Utils::RandomOf(engine()).Range(1, 3));
    if (audio) audio->PlaySound(sound);
    titleAnimation->Play(kClipSqueeze, false);
}

// Called at the end of a clip and at each loop. With a limit of 9, nine finished squeezes raise
// titleClicksAmount to 9. The tenth squeeze then ends in the rage with rageCounter at 1, five
// loops bring it to 6, and the sixth loop enters the first branch, which resets both counters and
// returns to idle.
void ViewHome::OnTitleAnimationComplete(const std::string& clip) {
    if (rageCounter >= titleRageCount) {
        titleClicksAmount = 0;
        rageCounter = 0;
        if (btnTitle) btnTitle->interactable = true;
        // The speed belongs to the animation, not the clip, so idle would keep the rage's pace
        // without this.
        titleAnimation->timeScale = 1;
        titleAnimation->Play(kClipIdle, true);
        return;
    }
    // Idle loops report here too and must not count as squeezes.
    if (clip != kClipSqueeze && clip != kClipRage) return;
    if (titleClicksAmount >= titleClicksLimit) {
        // The rage: the harder squash over and over, faster, and no taps meanwhile.
        if (clip != kClipRage) titleAnimation->Play(kClipRage, true);
        titleAnimation->timeScale = titleRageSpeed;
        ++rageCounter;
        if (btnTitle) btnTitle->interactable = false;
        return;
    }
    // Counted when the squeeze ends, not at the tap, so PlayTitleAnimation picks its sound from
    // the squeezes already finished.
    ++titleClicksAmount;
    titleAnimation->Play(kClipIdle, true);
}

}  // namespace Tessil::UI::Views
