/*
 * Runs the chat connection from the screen's show and hide events through to the commands drawn on
 * it. Showing leads through Connect, CR_Connect, ConnectToChatServer and ConnectWithToken, which
 * may wait, give up or schedule a retry; the TCP client's events then bring control back here.
 * Received bytes go through the parser to ProcessCommand, which updates the screen. Two pieces of
 * state hold this together: wantsConnection_ tells late callbacks whether the chat is still
 * wanted, and coConnect holds the one pending wait or attempt.
 */
#include "Modules/Chat/ModuleChat.h"

#include <charconv>

#include "engine/Core/ValidUtf8.h"
#include "Extensions.h"
#include "Modules/Chat/ChatText.h"
#include "Modules/Chat/TCPClient.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Dialogs/DialogCustom.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {

using Status = UI::Views::ViewChat::Status;

// Used for the error text of a malformed message. The numbers are written out rather than taken
// from CommandType, so a change there has to be repeated here.
const char* CommandName(int type) {
    switch (type) {
        case 0: return "Greetings";
        case 1: return "OnlineAmount";
        case 2: return "Message";
        case 3: return "OldMessage";
        case 4: return "MuteWarning";
        case 5: return "Announcement";
        default: return "Unknown";
    }
}

// A decimal integer of the whole (trimmed) text; none otherwise.
std::optional<int> IntOf(std::string_view text) {
    text = Chat::Trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "12"
    // gives 12, while "12x" stops early and gives none. A number beyond int sets error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Empty fields are kept and the result has at least one entry: "a:b:" gives "a", "b" and "", and
// an empty text gives a single "". Callers can therefore tell a missing field from an empty one by
// the count.
std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', start)) {
        fields.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

struct Address {
    std::string host;
    uint16_t port = 0;
};

// HOST:PORT; a port that is not a number in range reads as 0.
Address AddressOf(const std::string& value) {
    const std::size_t colon = value.find(':');
    Address address;
    // Without a colon, substr takes the whole value as the host and the port stays 0, which
    // ConnectToChatServer refuses.
    address.host = std::string(Chat::Trim(value.substr(0, colon)));
    if (colon == std::string::npos) return address;
    const std::size_t next = value.find(':', colon + 1);
    // A second colon ends the port. In "h:7000:x" the colons are at 1 and 6, so 6 - 1 - 1 = 4
    // characters are read and the port is 7000.
    const std::optional<int> port = IntOf(value.substr(colon + 1, next == std::string::npos ? next : next - colon - 1));
    if (port && *port > 0 && *port <= 65535) address.port = static_cast<uint16_t>(*port);
    return address;
}

}  // namespace

// Only lang is injected without Optional, and Connect uses it unchecked. The others may be absent,
// so code that uses them has to test them first or run after a step that did.
ModuleChat::ModuleChat()
    : lang(this),
      social(this, Injection::Optional),
      network(this, Injection::Optional),
      audio(this, Injection::Optional),
      main(this, Injection::Optional),
      dialog(this, Injection::Optional) {}

// Defined here, where TCPClient is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
ModuleChat::~ModuleChat() = default;

UI::Views::ViewChat* ModuleChat::Screen() const { return View(); }
bool ModuleChat::ScreenVisible() const { return Screen() && Screen()->IsVisible(); }
bool ModuleChat::IsConnected() const { return client && client->IsConnected(); }

void ModuleChat::OnInit() {
    client = std::make_unique<Chat::TCPClient>(*this);
    client->OnConnecting.Subscribe([this] { OnClientConnecting(); }, this);
    // After a failed write the client raises OnDisconnected before OnReconnect. The first has then
    // usually scheduled a retry already, so Connect finds coConnect running and returns, and one
    // attempt is made instead of two.
    client->OnReconnect.Subscribe([this] { Connect(); }, this);
    client->OnConnected.Subscribe([this] { OnClientConnected(); }, this);
    client->OnConnectFailed.Subscribe([this] { OnClientConnectFailed(); }, this);
    client->OnDisconnected.Subscribe([this] { OnClientDisconnected(); }, this);
    client->OnDataReceived.Subscribe([this](std::string_view bytes) { ParseRawData(bytes); }, this);
    if (UI::Views::ViewChat* screen = Screen()) {
        screen->OnMessageSendAsk.Subscribe([this](const std::string& text) {
            SendMessage(network ? network->PlayerID() : std::string(), text,
                        social ? social->Nickname() : std::string());
        }, this);
        screen->OnHide.Subscribe([this] { Disconnect(); }, this);
        screen->OnShow.Subscribe([this] { Connect(); }, this);
        screen->SetLoading(true);
    }
}

void ModuleChat::OnDestroy() {
    // The app is going: the connection closes without touching the screen, which may be gone
    // already; who counts the time spent in the chat still hears of it.
    const bool wasConnected = IsConnected();
    // The client's destructor does not raise OnDisconnected itself, so the module's own event is
    // raised below by hand. That is also why wasConnected has to be read before the client goes.
    client.reset();
    if (wasConnected) OnDisconnected.Raise();
}

void ModuleChat::Connect() {
    if (!client || !ScreenVisible() || engine().routines().IsRunning(coConnect)) return;
    wantsConnection_ = true;
    if (network && network->IsPlayerBanned()) {
        if (dialog) dialog->Show(lang->GetLocal("Oops"), lang->GetLocal("warning_ban"), nullptr, {}, {});
        Screen()->SetStatus(Status::Unavailable);
        return;
    }
    if (!network || !network->IsOnlineConfigured()) return Unavailable("this run has no back-end");
    // A new try after the chat was out of reach says it is connecting again; a retry keeps saying so.
    if (Screen()->GetStatus() == Status::Unavailable) Screen()->SetStatus(Status::Connecting);
    StartConnectRoutine(0);
}

// Stops whatever wait or attempt is pending before starting another, so two never run side by
// side. With a pause, the routine goes back through Connect and its checks (screen, ban,
// back-end); with 0 it goes straight to CR_Connect, as Connect has just made them.
void ModuleChat::StartConnectRoutine(float pause) {
    StopRoutine(coConnect);
    coConnect = pause > 0 ? StartRoutine(CR_PauseThenConnect(pause)) : StartRoutine(CR_Connect(retryTime));
}

engine::Routine ModuleChat::CR_PauseThenConnect(float pause) {
    co_await engine::wait::RealSeconds(pause);
    // Cleared before the call: Connect returns at once while coConnect is running, and this
    // routine still is.
    coConnect = {};
    Connect();
}

engine::Routine ModuleChat::CR_Connect(float retry) {
    if (UI::Views::ViewChat* screen = Screen()) screen->SetOnline(0);
    // IsPreAuthorized starts a sign-in when none has succeeded yet. One that got no answer means
    // the chat cannot be reached either: the screen says so while the tries go on, rather than
    // "connecting" for good.
    while (!network->IsPreAuthorized()) {
        if (network->IsConnectionKnownLost())
            if (UI::Views::ViewChat* screen = Screen()) screen->SetStatus(Status::Retrying);
        co_await engine::wait::RealSeconds(retry);
    }
    co_await engine::wait::RealSeconds(1);
    // Set here and never cleared, so this gate in ConnectToChatServer opens with the first
    // successful sign-in and stays open.
    canReconnect = true;
    // The handle is let go before the next step, because ConnectWithToken may call
    // StartConnectRoutine, which stops whatever coConnect holds; that would be this routine, still
    // on its way out.
    coConnect = {};
    ConnectToChatServer();
}

void ModuleChat::ConnectToChatServer() {
    // fetchingToken_ keeps a second token request from starting beside the first. If the screen is
    // hidden and shown again meanwhile, the answer already on its way finds wantsConnection_ set
    // again and carries on.
    if (!client || client->IsConnected() || client->IsConnecting() || !canReconnect || fetchingToken_ || !main) return;
    main->GetTitleData([self = engine::Handle<ModuleChat>(this)](const ModuleMain::TitleData& data) {
        ModuleChat* chat = self.Get();
        if (!chat) return;
        if (const auto colors = data.find("chat_colors"); colors != data.end())
            chat->coloredUsers = Chat::ColoredUsers::FromJson(colors->second);
        else
            chat->engine().log().Warning("[Chat] The title data has no \"chat_colors\": every name keeps its colour");
        const auto address = data.find("chat");
        if (address == data.end()) return chat->Unavailable("the title data has no \"chat\" address");
        Address at = AddressOf(address->second);
        if (!chat->debugIp.empty() && chat->forceDebugIp && chat->developmentBuild) at = AddressOf(chat->debugIp);
        // The title data may arrive after the player has left the screen or after another attempt
        // got through, so the conditions are tested again here.
        if (!chat->ScreenVisible() || !chat->wantsConnection_ || chat->client->IsConnected()) return;
        if (at.host.empty() || at.port == 0)
            return chat->Unavailable("the chat address \"" + engine::ValidUtf8(address->second) + "\" is not HOST:PORT");
        chat->ConnectWithToken(at.host, at.port);
    });
}

void ModuleChat::ConnectWithToken(const std::string& host, uint16_t port) {
    auto* backend = engine().FindService<platform::BackendClient>();
    if (!backend || !backend->IsSignedIn()) return StartConnectRoutine(retryTime);
    fetchingToken_ = true;
    // A fresh token for every connection: it is short-lived, and the server signs the player in by it.
    backend->Call(
        op::GetChatToken, nlohmann::json::object(),
        [this, host, port](const nlohmann::json& answer) {
            // Both answers clear the flag before anything can return; left set, it would make
            // ConnectToChatServer turn down all later attempts.
            fetchingToken_ = false;
            const auto token = answer.is_object() ? answer.find("token") : answer.end();
            // An answer that is not an object gives end() above, so the first test covers it as
            // well as a missing key. is_string must come before get, which throws on another type.
            if (token == answer.end() || !token->is_string() || token->get<std::string>().empty()) {
                Error("The back-end's chat token answer has no token");
                if (Screen()) Screen()->SetStatus(Status::Retrying);
                return StartConnectRoutine(retryTime);
            }
            // Kept until OnClientConnected, which sends it as the first line.
            token_ = token->get<std::string>();
            if (!ScreenVisible() || !wantsConnection_) return;
            client->Connect(host, port);
        },
        [this](const platform::BackendError& error) {
            fetchingToken_ = false;
            Error("Cannot get a chat token: " + error.Report());
            if (Screen()) Screen()->SetStatus(Status::Retrying);
            if (wantsConnection_) StartConnectRoutine(retryTime);
        },
        this);
}

// Schedules no retry: the next try comes with another call of Connect, such as the next showing of
// the screen.
void ModuleChat::Unavailable(const std::string& why) {
    engine().log().Warning("[Chat] No chat connection: " + why);
    if (UI::Views::ViewChat* screen = Screen()) {
        screen->SetSendInteractable(false);
        screen->SetLoading(true);
        screen->SetStatus(Status::Unavailable);
    }
}

void ModuleChat::Disconnect() {
    // Cleared before the client disconnects, since that can raise OnDisconnected and
    // OnClientDisconnected starts a retry while the flag is set.
    wantsConnection_ = false;
    StopRoutine(coConnect);
    if (client) client->Disconnect();
}

void ModuleChat::OnClientConnecting() {
    UI::Views::ViewChat* screen = Screen();
    if (!screen) return;
    screen->SetSendInteractable(false);
    if (canReconnect) {
        screen->SetLoading(true);
        screen->SetOnline(0);
    }
}

void ModuleChat::OnClientConnected() {
    // The screen may have been hidden while the attempt was under way; the new connection is then
    // dropped before the sign-in is sent.
    if (!ScreenVisible() || !wantsConnection_) {
        client->Disconnect();
        return;
    }
    // A command left half read by the last connection, say "[2:ab", would otherwise be joined to
    // the first bytes of this one.
    parser_.Reset();
    // The sign-in goes first: until the server has it, it reads nothing else of ours.
    const std::string id = network ? network->PlayerID() : std::string();
    client->WriteStringData(protocol::chat::AuthenticateLine(id, token_));
    OnConnected.Raise();
    Screen()->SetSendInteractable(true);
    Screen()->SetLoading(false);
    Screen()->SetStatus(Status::Connecting);  // what the loading state says next time
}

void ModuleChat::OnClientConnectFailed() {
    OnConnectFailed.Raise();
    engine().log().Warning("[Chat] Cannot connect: " + client->LastFailure());
    if (UI::Views::ViewChat* screen = Screen()) {
        screen->SetSendInteractable(false);
        screen->SetStatus(Status::Retrying);
    }
    // The retry goes through the whole chain again, with a fresh token. This second and the one in
    // CR_Connect put at least two between a failure and the next attempt.
    if (wantsConnection_) StartConnectRoutine(1);
}

void ModuleChat::OnClientDisconnected() {
    OnDisconnected.Raise();
    if (UI::Views::ViewChat* screen = Screen()) {
        screen->SetSendInteractable(false);
        screen->ResetItems();
        screen->SetOnline(0);
        screen->SetLoading(true);
    }
    // Left by the server or the network while the player is still here: say so and try again, so
    // the screen never waits on a connection that is gone.
    if (wantsConnection_ && ScreenVisible()) {
        engine().log().Warning("[Chat] The connection ended: " + client->LastFailure());
        Screen()->SetStatus(Status::Retrying);
        StartConnectRoutine(1);
    }
}

void ModuleChat::ParseRawData(std::string_view rawData) {
    const Chat::ChatParser::Result result =
        parser_.Feed(rawData, [this](const Chat::Command& command) { ProcessCommand(command.type, command.rawArgs); });
    if (result.droppedTail)
        Error("A command longer than " + std::to_string(Chat::ChatParser::kMaxTail) + " bytes was dropped");
    if (!result.ok) {
        Error("A command's type is not a number; the connection is closed");
        // wantsConnection_ stays set, so with the screen still shown this disconnection is
        // followed by a new attempt.
        if (client) client->Disconnect();
    }
}

void ModuleChat::ProcessCommand(int type, const std::optional<std::string>& rawArgs) {
    UI::Views::ViewChat* screen = Screen();
    if (!screen) return;
    switch (static_cast<CommandType>(type)) {
        case CommandType::Greetings:
            // The greeting is shown once in the module's life; one that comes with a later
            // connection is ignored.
            if (!isFirstEnter) return;
            isFirstEnter = false;
            screen->ShowGreetings();
            if (audio) audio->PlaySound("ChatMessage");
            return;
        case CommandType::OnlineAmount:
            screen->SetOnline(rawArgs ? IntOf(*rawArgs).value_or(0) : 0);
            return;
        case CommandType::Message:
        case CommandType::OldMessage: {
            const bool history = type == static_cast<int>(CommandType::OldMessage);
            const std::vector<std::string> fields = rawArgs ? SplitAtColons(*rawArgs) : std::vector<std::string>{};
            // A live message needs id, nickname and text; an old one also needs its time:
            // "p1:nick:hi:90" splits into four, with "90" as the time. Fields beyond those are
            // ignored.
            if (fields.size() < (history ? 4u : 3u)) {
                Error(std::string("Wrong message format: ") + CommandName(type) + ": " +
                      engine::ValidUtf8(rawArgs.value_or("")));
                return;
            }
            // fields[3] is read only for history, as a live message may have just three fields.
            ProcessMessageCmd(fields[0], fields[1], fields[2], history, history ? fields[3] : "");
            return;
        }
        case CommandType::MuteWarning:
            screen->ShowWarning();
            return;
        case CommandType::Announcement:
            screen->ShowAnnouncement(engine::ValidUtf8(rawArgs.value_or("")));
            if (audio) audio->PlaySound("ChatMessage");
            return;
        case CommandType::Authenticate:  // the client's own command: a server never sends it
            break;
    }
    // Any other type is a command of a newer server: ignored.
}

void ModuleChat::ProcessMessageCmd(const std::string& id, const std::string& nickname, const std::string& message,
                                   bool isHistoryMessage, const std::string& timestamp) {
    UI::Views::ViewChat* screen = Screen();
    if (!screen) return;
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now();
    if (isHistoryMessage) {
        const auto sent = Extensions::FromUnixTime(Chat::Trim(timestamp));
        // An old message whose time does not read is dropped whole rather than shown with the
        // present time.
        if (!sent) {
            Error("Wrong message time: " + engine::ValidUtf8(timestamp));
            return;
        }
        when = *sent;
    }
    // Every field comes from outside: shown as valid UTF-8 whatever arrived.
    screen->ShowMessage(engine::ValidUtf8(id), engine::ValidUtf8(nickname), engine::ValidUtf8(protocol::chat::UnescapeText(message)),
                      Chat::LocalTimeText(when), coloredUsers.ColorOf(id));
    // History stays silent, or each connection would replay a sound for every old message.
    if (!isHistoryMessage && audio) audio->PlaySound("ChatMessage");
}

void ModuleChat::SendMessage(const std::string& id, const std::string& message, const std::string& nickname) {
    const std::string line = Chat::MessageLine(id, nickname, message);
    // Nothing is added to the screen or queued here: WriteStringData drops the line when there is
    // no connection.
    if (line.empty() || !client) return;
    client->WriteStringData(line);
}

}  // namespace Tessil::Modules
