#pragma once
// The in-match overlay over the board: both players' blocks with names,
// scores and which side is to move, a status line while the other side
// thinks, the online turn clock with its last-seconds warnings, short
// alerts, the emote panel with its mute switch, the pause (online: leave)
// button and the tutorial's skip button.
//
// It only draws what it is told; ModuleOverlay decides what to show for
// the match at hand. Not here: sending and receiving emotes over the
// network (the module's), the pause dialog (DialogPause).
#include <array>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"
#include "Modules/Match/Emote.h"
#include "Modules/Match/Match.h"
#include "Modules/Match/Player.h"
#include "UI/View.h"

namespace engine {
class Button;
class Text;
class UIImage;
}

namespace Tessil::Modules {
class ModuleAudio;
class ModuleLanguage;
class ModuleMatch;
}

namespace Tessil::UI {
class PlayerInfo;
}

namespace Tessil::UI::Views {

class ViewGameover;

class ViewOverlay : public View {
public:
    ViewOverlay();

    // Scene settings.
    float emoteMessageTime = 1.7f;  // how long a text emote stays fully shown
    engine::GameObject* panelEmotes = nullptr;
    engine::GameObject* timer = nullptr;
    PlayerInfo* infoP1 = nullptr;  // Blue
    PlayerInfo* infoP2 = nullptr;  // Red
    engine::Button* btnPause = nullptr;
    engine::Button* btnShowPanelEmotes = nullptr;
    engine::Button* btnHidePanelEmotes = nullptr;  // covers the screen; takes touches only while the panel is open
    engine::Button* btnToggleMute = nullptr;
    engine::Button* btnSkipTutorial = nullptr;
    engine::UIImage* imgBtnPause = nullptr;
    engine::UIImage* imgBtnMute = nullptr;
    engine::Text* txtTimer = nullptr;
    engine::Text* txtStatus = nullptr;
    engine::GameObject* goStatus = nullptr;  // the status line's backing, shown with it; may be absent
    engine::Text* txtAlert = nullptr;
    engine::SpritePtr sprPause, sprHome, sprMute, sprUnmute;
    engine::Color clrNormal = engine::Color::White();
    engine::Color clrWarning = engine::Color::White();
    std::vector<engine::UIImage*> imgBtnEmotes;

    engine::Event<> OnSkipTutorialClick;
    engine::Event<bool> OnMuteClick;
    engine::Event<> OnPauseClick;
    engine::Event<int> OnEmoteClick;  // the emote's value, from the panel's faces

    void Show() override;

    void ShowAlert(const std::string& text, engine::Color customColor, float showDuration = 2.0f);
    void ToggleMute();
    bool IsMuted() const { return isMuted; }
    void ShowPause(bool show);
    void SetBtnPauseSprite(Match::Types type);
    // Dropped while the owner's previous emote is still on screen.
    void ShowEmote(Emote emote, Player::Types owner);
    void SetEmoteSkin(const std::vector<engine::SpritePtr>& images);
    void ShowRanks(bool show);
    void ShowRankIcons(bool show);
    void SetRanks(int p1, int p2);
    void ShowStatusText(bool show);
    void SetStatusText(const std::string& text);
    void SetScoreMaxValue(int value);  // the overlay's and the game-over screen's bars
    void SetScores(int p1, int p2);
    void ShowButtonEmotes(bool show);
    void TogglePanelEmotes();
    void ShowPanelEmotes();
    void HidePanelEmotes();
    void HighlightActivePlayer(bool p1);
    void ShowTimer(bool show);
    void SetPlayerNames(const std::string& p1, const std::string& p2);
    void SetTimerValue(float seconds);
    void ShowSkipTutorialButton(bool show);

protected:
    void Awake() override;

private:
    PlayerInfo* InfoOf(Player::Types side) const { return side == Player::Types::Blue ? infoP1 : infoP2; }
    static bool EmoteOnScreen(const PlayerInfo& info);

    Injection::Inject<Modules::ModuleMatch> match;
    Injection::Inject<Modules::ModuleAudio> audio;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<ViewGameover> gameover;

    bool isMuted = false;
};

}  // namespace Tessil::UI::Views
