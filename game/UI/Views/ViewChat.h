#pragma once
// The chat screen, one of the lobby screens: the lines of the chat in a
// scrolling list capped in length (the oldest go first), the number of
// players online, a send button that opens the on-screen keyboard, and a
// menu on each player's line that opens the writer's profile. It knows
// nothing of the protocol: ModuleChat calls it and hears OnMessageSendAsk.
// The line menu's one entry opens the writer's profile dialog.
//
// The list keeps to the newest line while the player is at (or near) its
// bottom, and stays put while the player reads older lines. While the chat
// is not connected the screen shows its loading state with a status line
// that says what is going on (connecting, or that the chat cannot be reached
// and is being tried again).
//
// Lines are made by refItem (the engine does not clone objects).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "engine/Core/Math.h"
#include "engine/Tween/Tween.h"
#include "UI/View.h"
#include "UI/Views/Chat/ItemView.h"
#include "UI/Views/ContextMenu/Item.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}

namespace platform {
class KeyboardSession;
}

namespace Tessil::Modules {
class ModuleLanguage;
class ModuleNetwork;
class ModuleSocial;
}

namespace Tessil::UI::Views {

class ViewContextMenu;

class ViewChat : public View {
public:
    ViewChat();
    ~ViewChat() override;

    // What the status line under the loading sign says.
    enum class Status { Connecting, Retrying, Unavailable };

    // Scene settings.
    int maxItemsAmount = 20;
    engine::Color clrMyMessageBackground{0.85f, 0.95f, 1.0f, 1};
    engine::Color clrMyMessageText{0.05f, 0.25f, 0.5f, 1};
    engine::Color clrNameDefault = engine::Color::White();  // a name without a chosen colour
    engine::Text* txtOnline = nullptr;
    engine::Text* txtStatus = nullptr;
    engine::GameObject* loadingLine = nullptr;  // "loading", hidden once the chat is known to be out of reach
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;  // the lines' parent, a vertical layout
    std::function<Chat::ItemView*(engine::GameObject& parent)> refItem;
    engine::Button* btnSend = nullptr;

    engine::Event<const std::string&> OnMessageSendAsk;

    Chat::ItemView* ShowMessage(const std::string& id, const std::string& nickname, const std::string& message,
                                const std::string& dateTime, std::optional<engine::Color> colorName = std::nullopt);
    void ShowGreetings();
    void ShowMaintenance();
    void ShowWarning();
    void ShowAnnouncement(const std::string& message);
    void SetOnline(int amount);
    void UpdateChatContainer();
    void ResetItems();
    void SetSendInteractable(bool on);
    void SetStatus(Status status);
    Status GetStatus() const { return status_; }
    // Raises OnMessageSendAsk unless the text is empty.
    void Send(const std::string& message);

    const std::vector<Chat::ItemView*>& Items() const { return Items_; }
    int LastOnlineAmount() const { return lastOnlineAmount; }
    const std::string& SelectedPlayerId() const { return selectedPlayerId; }

    void Show() override;
    void Hide() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Chat::ItemView* CreateNewItem(const std::string& name, const std::string& message, const std::string& dateTime,
                                  std::function<void()> onClick);
    void UpdateChatContainer(bool atBottom);
    void RemoveOldest();
    bool NearBottom() const;
    void OpenKeyboard();
    engine::Routine CR_WaitForInputDone(std::shared_ptr<platform::KeyboardSession> session);
    engine::Routine CR_ScrollToBottom();
    void OpenProfile(const std::string& playerId);
    void ShowStatusText();
    void LocalizeMenu();
    // Binds the controls and the language once, when the parts and the collaborators are there.
    void Prepare();
    std::string Local(const std::string& id);

    Injection::Inject<Modules::ModuleNetwork> network;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<ViewContextMenu> menu;
    Injection::Inject<Modules::ModuleSocial> social;  // opens the profile dialog

    bool prepared_ = false;
    int lastOnlineAmount = 0;
    std::string onlineTextId_ = "players_online";
    Status status_ = Status::Connecting;
    std::string selectedPlayerId;
    engine::RoutineHandle coInput;
    engine::RoutineHandle coScroll;
    engine::TweenPtr scrollTween_;
    std::vector<ContextMenu::Item> contextMenuData;
    std::vector<Chat::ItemView*> Items_;
};

}  // namespace Tessil::UI::Views
