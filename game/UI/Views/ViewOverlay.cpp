/*
 * Draws the match overlay: each setter writes straight into the scene's labels, bars and buttons,
 * and short tweens handle alerts, emotes, scores and the highlight. Taps go out as events, apart
 * from the emote panel, which opens and closes here. There is almost no state of its own: whether
 * the panel is open or an emote is playing is read from the objects' active flags, so whatever
 * shows such an object must also see that it is switched off.
 */
#include "UI/Views/ViewOverlay.h"

#include <cstdio>

#include "engine/Anim/ClipAnimation.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleAudio.h"
#include "UI/PlayerInfo.h"
#include "UI/Views/ViewGameover.h"

namespace Tessil::UI::Views {

namespace {
// Seconds an alert or a text emote takes to grow, and again to shrink.
constexpr float kPopTime = 0.25f;
constexpr float kAlertRise = 40;  // canvas units an alert rises while it is shown
constexpr float kHighlightTime = 0.4f;
constexpr float kScoreTime = 0.3f;
// Alpha of the block whose side is not to move; the other block gets 1.
constexpr float kDimmedBlock = 0.5f;
constexpr int kWarningSeconds = 5;

// Null is accepted by both overloads, so a part left out of the scene needs no check at the call.
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
// Switches the component's whole object, children included.
void SetActive(engine::Component* component, bool active) {
    if (component) component->gameObject().SetActive(active);
}
}  // namespace

ViewOverlay::ViewOverlay() : match(this), audio(this), lang(this), gameover(this) {}

void ViewOverlay::Awake() {
    View::Awake();
    if (btnToggleMute) Extensions::SetClickAction(*btnToggleMute, [this] { ToggleMute(); });
    if (btnShowPanelEmotes) Extensions::SetClickAction(*btnShowPanelEmotes, [this] { TogglePanelEmotes(); });
    if (btnHidePanelEmotes) Extensions::SetClickAction(*btnHidePanelEmotes, [this] { HidePanelEmotes(); });
    if (btnSkipTutorial) Extensions::SetClickAction(*btnSkipTutorial, [this] { OnSkipTutorialClick.Raise(); });
    if (btnPause) Extensions::SetClickAction(*btnPause, [this] { OnPauseClick.Raise(); });
    // The position in imgBtnEmotes is the emote's value, so the faces must keep the order of
    // Emote. An empty slot is skipped but still uses up its number.
    for (size_t i = 0; i < imgBtnEmotes.size(); ++i) {
        auto* button = imgBtnEmotes[i] ? imgBtnEmotes[i]->gameObject().GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        const int emote = static_cast<int>(i);
        Extensions::SetClickAction(*button, [this, emote] {
            OnEmoteClick.Raise(emote);
            HidePanelEmotes();
        });
    }
    // The mute switch belongs to the emote panel and appears only when that opens.
    SetActive(btnToggleMute, false);
    for (PlayerInfo* info : {infoP1, infoP2}) {
        if (!info || !info->emote) continue;
        engine::ClipAnimation* emote = info->emote;
        // An animated emote goes away by itself once played.
        emote->OnComplete.Subscribe([emote](const std::string&) { emote->gameObject().SetActive(false); }, this);
    }
}

// Puts away what the last match may have left on screen. An emote still active would also block
// that player's next one, as EmoteOnScreen looks only at the active flags.
void ViewOverlay::Show() {
    View::Show();
    HidePanelEmotes();
    for (PlayerInfo* info : {infoP1, infoP2}) {
        if (!info) continue;
        SetActive(info->emoteMessage, false);
        SetActive(info->emote, false);
    }
}

// showDuration covers the rise alone; the three steps run one after another, so the default 2
// seconds make 0.25 + 2 + 0.25 = 2.5 seconds in all.
void ViewOverlay::ShowAlert(const std::string& text, engine::Color customColor, float showDuration) {
    if (!txtAlert) return;
    engine::GameObject& alert = txtAlert->gameObject();
    // Zero size before activation, so the alert does not flash at full size before the first tween
    // step.
    alert.localScale = {0, 0, 1};
    txtAlert->color = customColor;
    txtAlert->text = text;
    alert.SetActive(true);
    // Every alert starts from the middle: the rise of the previous one must not add up.
    if (auto* rect = alert.GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, 0};
    alert.localPosition.x = alert.localPosition.y = 0;
    engine::Sequence(engine())
        ->Append(engine::DOScale(alert, 1.0f, kPopTime)->SetEase(engine::Ease::OutBack))
        ->Append(engine::DOLocalMoveY(alert, kAlertRise, showDuration))
        ->Append(engine::DOScale(alert, 0.0f, kPopTime)->SetEase(engine::Ease::InBack))
        ->AppendCallback([&alert] { alert.SetActive(false); });
}

// The flag flips first, so both the sprite and the event carry the new state. The sprite shows
// what the next tap would do: the unmute picture while muted. Silencing anything is left to the
// listeners of OnMuteClick.
void ViewOverlay::ToggleMute() {
    isMuted = !isMuted;
    if (imgBtnMute) imgBtnMute->sprite = isMuted ? sprUnmute : sprMute;
    OnMuteClick.Raise(isMuted);
}

void ViewOverlay::ShowPause(bool show) { SetActive(btnPause, show); }

// An online match shows the home picture, every other type the pause one.
void ViewOverlay::SetBtnPauseSprite(Match::Types type) {
    if (imgBtnPause) imgBtnPause->sprite = type == Match::Types::Online ? sprHome : sprPause;
}

// Counts both kinds of emote, so a text emote also holds back an animated one for the same player
// and the other way round.
bool ViewOverlay::EmoteOnScreen(const PlayerInfo& info) {
    const bool animating = info.emote && info.emote->gameObject().activeSelf();
    const bool talking = info.emoteMessage && info.emoteMessage->activeSelf();
    return animating || talking;
}

// Picks one of two ways to show an emote: animated ones play a clip, text ones open a bubble with
// a localized line. The check for an earlier emote comes before the sound, so a dropped emote is
// silent too.
void ViewOverlay::ShowEmote(Emote emote, Player::Types owner) {
    PlayerInfo* info = InfoOf(owner);
    if (!info || EmoteOnScreen(*info)) return;
    // The enum's name serves as sound name, clip name and text key, so renaming a value means
    // renaming all of these.
    const std::string name(Utils::EnumName(emote));
    if (audio) audio->PlaySound(IsTextEmote(emote) ? "Message" : name);
    if (!IsTextEmote(emote)) {
        if (!info->emote) return;
        // The emote's value is the index, so emoteFaces must follow the enum's order.
        if (info->imgEmote) info->imgEmote->sprite = info->emoteFaces[static_cast<size_t>(emote)];
        info->emote->gameObject().SetActive(true);
        // The handler set in Awake hides the object when the clip ends, which lets the next emote
        // through.
        info->emote->Play(name, false);
        return;
    }
    if (!info->emoteMessage) return;
    engine::GameObject& bubble = *info->emoteMessage;
    if (info->txtEmoteMessage) info->txtEmoteMessage->text = lang ? lang->GetLocal(name) : name;
    bubble.localScale = {0, 0, 1};
    bubble.SetActive(true);
    // With the default emoteMessageTime the bubble lasts 0.25 + 1.7 + 0.25 = 2.2 seconds and
    // counts as on screen until the last callback.
    engine::Sequence(engine())
        ->Append(engine::DOScale(bubble, 1.0f, kPopTime)->SetEase(engine::Ease::OutBack))
        ->AppendInterval(emoteMessageTime)
        ->Append(engine::DOScale(bubble, 0.0f, kPopTime)->SetEase(engine::Ease::InBack))
        ->AppendCallback([&bubble] { bubble.SetActive(false); });
}

// Stops at the shorter list: spare images are ignored and spare buttons keep their old picture.
void ViewOverlay::SetEmoteSkin(const std::vector<engine::SpritePtr>& images) {
    for (size_t i = 0; i < images.size() && i < imgBtnEmotes.size(); ++i)
        if (imgBtnEmotes[i]) imgBtnEmotes[i]->sprite = images[i];
}

void ViewOverlay::ShowRanks(bool show) {
    for (PlayerInfo* info : {infoP1, infoP2})
        if (info) SetActive(info->goRank, show);
}

void ViewOverlay::ShowRankIcons(bool show) {
    for (PlayerInfo* info : {infoP1, infoP2})
        if (info) SetActive(info->goIcon, show);
}

void ViewOverlay::SetRanks(int p1, int p2) {
    if (infoP1 && infoP1->txtRank) infoP1->txtRank->text = std::to_string(p1);
    if (infoP2 && infoP2->txtRank) infoP2->txtRank->text = std::to_string(p2);
}

// With a backing object only that is switched and the label's own flag is left alone; the label is
// switched itself only when there is no backing.
void ViewOverlay::ShowStatusText(bool show) {
    if (goStatus)
        goStatus->SetActive(show);
    else
        SetActive(txtStatus, show);
}

void ViewOverlay::SetStatusText(const std::string& text) {
    if (txtStatus) txtStatus->text = text;
}

// Gives the game-over bars the same range as the overlay's, although SetScores moves only the
// overlay's two.
void ViewOverlay::SetScoreMaxValue(int value) {
    std::vector<PlayerInfo*> blocks{infoP1, infoP2};
    if (gameover) {
        blocks.push_back(gameover->infoP1);
        blocks.push_back(gameover->infoP2);
    }
    for (PlayerInfo* info : blocks)
        if (info && info->score) info->score->maxValue = static_cast<float>(value);
}

// The number changes at once while the bar glides to it over kScoreTime.
void ViewOverlay::SetScores(int p1, int p2) {
    const std::pair<PlayerInfo*, int> blocks[] = {{infoP1, p1}, {infoP2, p2}};
    for (auto [info, score] : blocks) {
        if (!info) continue;
        if (info->txtScore) info->txtScore->text = std::to_string(score);
        engine::Slider* slider = info->score;
        if (!slider) continue;
        // Starts from where the bar stands now, and sets it without notifying so that the glide
        // does not look like a user dragging the slider.
        engine::DOValue(
            &slider->gameObject(), [slider] { return slider->value(); },
            [slider](float v) { slider->SetValueWithoutNotify(v); }, static_cast<float>(score), kScoreTime)
            ->SetEase(engine::Ease::OutQuint);
    }
}

void ViewOverlay::ShowButtonEmotes(bool show) { SetActive(btnShowPanelEmotes, show); }

void ViewOverlay::TogglePanelEmotes() {
    if (panelEmotes && panelEmotes->activeSelf())
        HidePanelEmotes();
    else
        ShowPanelEmotes();
}

void ViewOverlay::ShowPanelEmotes() {
    SetActive(panelEmotes, true);
    SetActive(btnToggleMute, true);
    SetActive(btnHidePanelEmotes, true);
}

// The screen-wide hide button must go with the panel, or it would keep taking the touches meant
// for the board.
void ViewOverlay::HidePanelEmotes() {
    SetActive(panelEmotes, false);
    SetActive(btnToggleMute, false);
    SetActive(btnHidePanelEmotes, false);
}

// p1 true means Blue is to move: infoP1 fades to 1 and infoP2 to 0.5, each from its present alpha.
void ViewOverlay::HighlightActivePlayer(bool p1) {
    const std::pair<PlayerInfo*, float> blocks[] = {{infoP1, p1 ? 1.0f : kDimmedBlock},
                                                    {infoP2, p1 ? kDimmedBlock : 1.0f}};
    for (auto [info, alpha] : blocks) {
        if (!info || !info->canvasGroup) continue;
        engine::CanvasGroup* group = info->canvasGroup;
        engine::DOValue(
            &group->gameObject(), [group] { return group->alpha; }, [group](float v) { group->alpha = v; }, alpha,
            kHighlightTime);
    }
}

void ViewOverlay::ShowTimer(bool show) { SetActive(timer, show); }

void ViewOverlay::SetPlayerNames(const std::string& p1, const std::string& p2) {
    if (infoP1 && infoP1->txtName) infoP1->txtName->text = p1;
    if (infoP2 && infoP2->txtName) infoP2->txtName->text = p2;
}

void ViewOverlay::SetTimerValue(float seconds) {
    // Only the local side's clock is shown.
    if (!match || match->CurrentTurn() != match->PlayerType()) return;
    // Fractions are cut, not rounded, and a negative time counts as 0: 75.9 becomes 75 and reads
    // "1:15", -2 reads "0:00".
    const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
    if (txtTimer) {
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
        txtTimer->text = text;
        // Reset on every update, so the warning colour goes once the time is out of the warning
        // range.
        txtTimer->color = clrNormal;
    }
    // Exactly 5 seconds still warns, 5.1 and 0 do not. Each call inside the range raises an alert
    // and a tick, so the caller's pace sets the pace of the warnings.
    if (seconds <= 0 || seconds > kWarningSeconds) return;
    ShowAlert(std::to_string(whole), clrWarning, 2.0f);
    if (audio) audio->PlaySound("TimerWarnTick");
    if (txtTimer) txtTimer->color = clrWarning;
}

void ViewOverlay::ShowSkipTutorialButton(bool show) { SetActive(btnSkipTutorial, show); }

}  // namespace Tessil::UI::Views
