#pragma once
// The home screen, where the game opens and a cancelled match returns: the
// three match buttons (online, two players on one device, against the
// computer), the wallet with the online entry price, the player's profile,
// the hourly bonus and the animated title, which squeezes when tapped and,
// after too many taps, shakes in a short rage.
//
// It keeps no state but the title's counters: every figure it shows is
// pushed in by the module that owns it. The profile, wallet and bonus panels
// stay at scale zero until their data arrives (SetProfileInfo, ShowBonus).
//
// The rank has a pill of its own beside the wallet. The wallet pops in with
// the profile or with the back-end's first balance, the rank with the first
// statistics that carry one, so a signed-in player sees both even before the
// profile is loaded; a local change of the balance alone shows nothing.
//
// Not here: the search for an online opponent: until it exists the
// online button only says why there is no online match (not enough coins,
// or coming soon) and changes nothing.
#include <string>
#include <vector>

#include "CloudScript/StatisticValue.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "engine/Render/Sprite.h"
#include "Injection/Inject.h"
#include "UI/View.h"

namespace engine {
class Button;
class ClipAnimation;
class RectTransform;
class Text;
class UIImage;
}

namespace Tessil::Modules {
class ModuleAudio;
class ModuleLanguage;
class ModuleMatch;
class ModuleNetwork;
class ModuleStore;
class ModuleView;
struct OnBalanceSetHandler;
}

namespace Tessil {
class Player;
}

namespace Tessil::UI::Dialogs {
class DialogSettings;
}

namespace Tessil::UI::Views {

class ViewPopup;

class ViewHome : public View {
public:
    ViewHome();

    // Scene settings.
    engine::RectTransform* profile = nullptr;
    engine::RectTransform* wallet = nullptr;
    engine::RectTransform* title = nullptr;
    engine::RectTransform* bonus = nullptr;
    engine::RectTransform* rank = nullptr;  // the rank's pill
    engine::Text* txtName = nullptr;
    engine::Text* txtRank = nullptr;
    engine::Text* txtCoinBalance = nullptr;
    engine::Text* txtOnlinePrice = nullptr;
    engine::Text* txtBonusTimeLeft = nullptr;
    engine::UIImage* imgAvatar = nullptr;
    engine::UIImage* imgHat = nullptr;  // a child of imgAvatar
    engine::SpritePtr texIconDefault;  // shown for a player without an icon
    engine::Button* btnOnline = nullptr;
    engine::Button* btnHotseat = nullptr;
    engine::Button* btnAI = nullptr;
    engine::Button* btnTitle = nullptr;
    engine::Button* btnSettings = nullptr;           // the gear; opens `settings`
    engine::Button* btnProfile = nullptr;            // over the avatar and the name
    Dialogs::DialogSettings* settings = nullptr;
    engine::ClipAnimation* titleAnimation = nullptr;
    int titleClicksLimit = 9;  // squeezes allowed before the rage

    static constexpr int titleRageCount = 6;        // rage passes before the title calms down
    static constexpr float titleRageSpeed = 1.215f;  // playback speed of the rage
    static constexpr const char* kClipIdle = "idle";
    static constexpr const char* kClipSqueeze = "Squeeze";
    static constexpr const char* kClipRage = "SqueezeRage";

    // The avatar or the name was tapped: the player's own profile is asked for.
    engine::Event<> OnProfileClicked;

    void Show() override;

    // Name label, unless name is empty; then the profile and wallet pop in.
    void SetNickname(const std::string& name);
    // The player's name and icon (the default icon without one); the profile and wallet pop in.
    void SetProfileInfo(const Player& player);
    // The local player's hat on the avatar; none takes it off.
    void SetHat(const engine::SpritePtr& hat, engine::Vec2 offset);
    // Coin label: a whole number with thousands separators.
    void OnBalanceSet(const Modules::OnBalanceSetHandler& change);
    // The wallet pops in: the back-end has told the balance.
    void ShowWallet();
    // The bonus label: the time left, or the localized "open" when nothing is left.
    void SetBonusTimer(double secondsLeft);
    // The bonus panel shows (popping in) or hides.
    void ToggleBonusTimer(bool enable);
    // Rank label from the first statistic named "rank"; a list without one leaves the label as it
    // was. The rank's pill pops in.
    void OnLocalStatsUpdated(const std::vector<CloudScript::StatisticValue>& stats);

    // The match buttons and the title tap, as a touch on them runs them.
    void OnlineClick();
    void HotseatClick();
    void AIClick();
    void PlayTitleAnimation();

    int TitleClicksAmount() const { return titleClicksAmount; }
    int TitleRageCounter() const { return rageCounter; }

protected:
    void Awake() override;

private:
    // The creation steps, run once the screen's parts exist and its references are filled.
    void Prepare();
    void OnTitleAnimationComplete(const std::string& clip);
    void PopIn(engine::RectTransform* panel, float delay);

    Injection::Inject<Modules::ModuleMatch> match;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<Modules::ModuleStore> store;
    Injection::Inject<ViewPopup> popup;
    Injection::Inject<Modules::ModuleView> moduleView;
    Injection::Inject<Modules::ModuleAudio> audio;
    Injection::Inject<Modules::ModuleNetwork> network;

    bool prepared = false;
    int titleClicksAmount = 0;
    int rageCounter = 0;
};

// n with a comma between each group of three digits: 1234 -> "1,234", -1500 -> "-1,500".
std::string ThousandsSeparated(int n);

}  // namespace Tessil::UI::Views
