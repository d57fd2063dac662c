/*
 * Shows chat lines handed in by the caller and raises an event with the text the player types.
 * Each new line goes through CreateNewItem, which notes the scroll position, adds the line, then
 * trims the list and scrolls down if the player was at the bottom. Typing runs as a routine that
 * polls a keyboard session, and its handle coInput also tells Hide and OnDestroy whether there is
 * a keyboard to cancel. Prepare has to run before the send button and the line menu work, so both
 * Awake and Show call it.
 */
#include "UI/Views/ViewChat.h"

#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Keyboard/ScreenKeyboard.h"
#include "UI/Views/ViewContextMenu.h"

namespace Tessil::UI::Views {

namespace {

constexpr float kNearBottom = 0.1f;
constexpr float kScrollDelay = 0.1f;
constexpr float kScrollTime = 0.25f;
constexpr float kMenuOffset = 55;
constexpr float kMenuItemHeight = 150;

}  // namespace

ViewChat::ViewChat()
    : network(this, Injection::Optional),
      lang(this, Injection::Optional),
      menu(this, Injection::Optional),
      social(this, Injection::Optional) {}

ViewChat::~ViewChat() = default;

// Without a language module the text id itself is shown, so labels are not left blank.
std::string ViewChat::Local(const std::string& id) { return lang ? lang->GetLocal(id) : id; }

void ViewChat::Awake() {
    Prepare();
    View::Awake();
}

void ViewChat::Show() {
    Prepare();
    View::Show();
}

void ViewChat::Hide() {
    // A keyboard left open over another screen would type into a chat that is gone.
    if (auto* keyboard = engine().FindService<platform::ScreenKeyboard>(); keyboard && coInput) keyboard->Cancel();
    // With the wait stopped, the cancelled session can no longer reach Send.
    StopRoutine(coInput);
    View::Hide();
}

void ViewChat::OnDestroy() {
    if (auto* keyboard = engine().FindService<platform::ScreenKeyboard>(); keyboard && coInput) keyboard->Cancel();
}

void ViewChat::Prepare() {
    // Runs to the end once, so the language event gets a single subscription. While the send
    // button is missing the flag stays false and a later Awake or Show tries again.
    if (prepared_ || !btnSend) return;
    prepared_ = true;
    Extensions::SetClickAction(*btnSend, [this] { OpenKeyboard(); });
    // The button stays off until SetSendInteractable turns it on; showing the screen again does
    // not switch it back off.
    btnSend->interactable = false;
    LocalizeMenu();
    if (lang) lang->OnLanguageSet.Subscribe([this](const Modules::Language&) {
        if (txtOnline) txtOnline->text = Extensions::Capitalize(Local("online")) + ": " + std::to_string(lastOnlineAmount);
        ShowStatusText();
        LocalizeMenu();
    }, this);
    ShowStatusText();
}

void ViewChat::LocalizeMenu() {
    ContextMenu::Item profile;
    profile.Label = Local("view_profile");
    profile.Height = kMenuItemHeight;
    // Reads selectedPlayerId when tapped, not when built, so one entry serves the lines of all
    // players.
    profile.OnClick = [this] { OpenProfile(selectedPlayerId); };
    contextMenuData = {profile};
}

Chat::ItemView* ViewChat::CreateNewItem(const std::string& name, const std::string& message,
                                        const std::string& dateTime, std::function<void()> onClick) {
    if (!refItem || !content) return nullptr;
    // Where the player was before the line: the list lays itself out at once, so reading the
    // position after adding it would see the new line already below the view.
    const bool atBottom = NearBottom();
    Chat::ItemView* line = refItem(content->gameObject());
    if (!line) return nullptr;
    line->gameObject().SetActive(true);
    line->SetData(name, message, dateTime, std::move(onClick));
    UpdateChatContainer(atBottom);
    return line;
}

Chat::ItemView* ViewChat::ShowMessage(const std::string& id, const std::string& nickname, const std::string& message,
                                      const std::string& dateTime, std::optional<engine::Color> colorName) {
    // No click action is passed here: the action needs the line itself, which exists only after
    // this call.
    Chat::ItemView* line = CreateNewItem(nickname, message, dateTime, {});
    if (line && line->btn) {
        // The menu opens at the height of the line that was tapped.
        Extensions::SetClickAction(*line->btn, [this, id, self = engine::Handle<Chat::ItemView>(line)] {
            selectedPlayerId = id;
            Chat::ItemView* tapped = self.Get();
            if (!menu || !tapped || !tapped->imgBackground) return;
            // The middle of the line's background, in screen coordinates, is the point the menu
            // opens at.
            const engine::Rect r = tapped->imgBackground->rectTransform()->ScreenRect();
            menu->Show({r.x + r.width / 2, r.y + r.height / 2}, kMenuOffset, contextMenuData);
        });
    }
    if (!line) return nullptr;
    line->SetColorName(colorName.value_or(clrNameDefault));
    Items_.push_back(line);
    // A message without an id is not taken for the player's own, even while the network has no
    // player id either.
    if (network && !id.empty() && id == network->PlayerID()) {
        if (line->txtName) line->txtName->text = nickname + " (" + Local("you") + ")";
        line->SetColorBackground(clrMyMessageBackground);
        line->SetColorMessage(clrMyMessageText);
    }
    return line;
}

// These system lines have no tap action and no writer id. A line that could not be made is stored
// as null and stays in Items_ until the next UpdateChatContainer or ResetItems.
void ViewChat::ShowGreetings() { Items_.push_back(CreateNewItem(Local("chat_sys_name"), Local("chat_grt"), "", {})); }
void ViewChat::ShowMaintenance() { Items_.push_back(CreateNewItem(Local("chat_sys_name"), Local("chat_mnt"), "", {})); }
void ViewChat::ShowWarning() { Items_.push_back(CreateNewItem(Local("warning"), Local("warning_chat_mute_5"), "", {})); }
void ViewChat::ShowAnnouncement(const std::string& message) {
    Items_.push_back(CreateNewItem(Local("chat_sys_name"), message, "", {}));
}

void ViewChat::SetOnline(int amount) {
    // Kept so that the text can be written again when the language changes.
    lastOnlineAmount = amount;
    if (txtOnline) txtOnline->text = Extensions::Capitalize(Local("players_online")) + ": " + std::to_string(amount);
}

bool ViewChat::NearBottom() const {
    if (!scroll) return true;
    // A list that fits its viewport is at its bottom too (the scroll list reads 1 for it).
    if (scroll->content && scroll->ViewRect() &&
        scroll->content->size().y <= scroll->ViewRect()->size().y + 0.5f)
        return true;
    // Position 0 is the bottom. With 2000 units of lines in a view of 1000, the list can move by
    // 1000, so being less than 100 units above the end counts as near.
    return scroll->verticalNormalizedPosition() < kNearBottom;
}

void ViewChat::UpdateChatContainer() { UpdateChatContainer(NearBottom()); }

void ViewChat::UpdateChatContainer(bool atBottom) {
    // Null entries are lines that could not be made; they only take their place in the list.
    std::erase(Items_, nullptr);
    if (static_cast<int>(Items_.size()) > maxItemsAmount) RemoveOldest();
    if (!atBottom) return;  // the player is reading older lines: leave the list where it is
    // A line that comes during the delay restarts it, so a burst of lines ends in one scroll.
    StopRoutine(coScroll);
    coScroll = StartRoutine(CR_ScrollToBottom());
}

engine::Routine ViewChat::CR_ScrollToBottom() {
    // Gives the list time to take in the new line before the scroll starts.
    co_await engine::wait::Seconds(kScrollDelay);
    if (!scroll) co_return;
    // Two running tweens would both write the scroll position, so the earlier one is ended first.
    if (scrollTween_) scrollTween_->Kill();
    engine::ScrollRect* list = scroll;
    scrollTween_ = engine::DOValue(
        &gameObject(), [list] { return list->verticalNormalizedPosition(); },
        [list](float t) { list->SetVerticalNormalizedPosition(t); }, 0.0f, kScrollTime);
}

void ViewChat::RemoveOldest() {
    if (Items_.empty()) return;
    engine().Destroy(&Items_.front()->gameObject());
    Items_.erase(Items_.begin());
}

void ViewChat::ResetItems() {
    while (!Items_.empty()) {
        // Unlike the trim, this can meet null entries, as no cleanup has run before it.
        if (Items_.back()) engine().Destroy(&Items_.back()->gameObject());
        Items_.pop_back();
    }
}

void ViewChat::SetSendInteractable(bool on) {
    if (btnSend) btnSend->interactable = on;
}

void ViewChat::SetStatus(Status status) {
    status_ = status;
    ShowStatusText();
}

void ViewChat::ShowStatusText() {
    // The loading sign follows the status even when there is no status text to fill.
    if (loadingLine) loadingLine->SetActive(status_ != Status::Unavailable);
    if (!txtStatus) return;
    switch (status_) {
        case Status::Connecting: txtStatus->text = Local("lbl_chat_connecting"); break;
        case Status::Retrying: txtStatus->text = Local("lbl_chat_retrying"); break;
        case Status::Unavailable: txtStatus->text = Local("lbl_chat_unavailable"); break;
    }
}

void ViewChat::Send(const std::string& message) {
    if (message.empty()) return;
    OnMessageSendAsk.Raise(message);
}

void ViewChat::OpenKeyboard() {
    // Ends the wait on an earlier session, so only the newest keyboard can send a message.
    StopRoutine(coInput);
    platform::ScreenKeyboard::Options options;
    options.placeholder = Local("lbl_chat_placeholder");
    options.okCaption = Local("lbl_chat_send");
    options.cancelCaption = Local("lbl_msgbox_cancel");
    coInput = StartRoutine(CR_WaitForInputDone(engine().Get<platform::ScreenKeyboard>().Open(options)));
}

// The routine shares ownership of the session, which keeps it readable after the keyboard has
// closed.
engine::Routine ViewChat::CR_WaitForInputDone(std::shared_ptr<platform::KeyboardSession> session) {
    while (session->status() == platform::KeyboardSession::Status::Visible) co_await engine::wait::NextFrame();
    // Cleared before sending: if a listener hides the screen in answer to the message, Hide finds
    // no open keyboard to cancel.
    coInput = {};
    // A cancelled keyboard and an empty text both end here without a message.
    if (session->status() != platform::KeyboardSession::Status::Done || session->text().empty()) co_return;
    Send(session->text());
}

void ViewChat::OpenProfile(const std::string& playerId) {
    if (social && !playerId.empty()) social->OpenProfile(playerId);
}

}  // namespace Tessil::UI::Views
