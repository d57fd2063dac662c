#pragma once
// The global chat: decides when to be connected (exactly while the chat
// screen is shown), signs the connection in, reads the server's commands and
// drives the chat screen.
//
// Connecting: the screen's showing starts CR_Connect, which waits for the
// back-end's sign-in (asking again every retryTime seconds of real time),
// pauses a second, then ConnectToChatServer reads the address from the title
// data ("chat": HOST:PORT, "chat_colors": the coloured names), fetches a chat
// token from the back-end (GetChatToken) and connects. The first thing sent
// is the sign-in command, "[6:" + player id + ":" + token + "]": the server
// takes a message's sender from it, never from the message itself.
//
// Hiding the screen (or quitting) disconnects, which empties the screen; the
// server sends its recent history again on the next connection. While the
// screen is shown a failed attempt is tried again after the pause, and so is
// a connection the server dropped, and the screen says so meanwhile rather
// than showing "loading" for good. Without a back-end, or with an address
// missing from the title data, the screen says the chat cannot be reached and
// no connection is tried (one log line says why).
#include <optional>
#include <string>
#include <string_view>

#include "engine/Core/Engine.h"
#include "protocol/ChatLines.h"
#include "Modules/Chat/ChatParser.h"
#include "Modules/Chat/ColoredUsers.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/ViewChat.h"

namespace Tessil::UI::Dialogs {
class DialogCustom;
}

namespace Tessil::Modules {

class ModuleAudio;
class ModuleLanguage;
class ModuleMain;
class ModuleNetwork;
class ModuleSocial;

namespace Chat {
class TCPClient;
}

class ModuleChat : public ModuleWithView<UI::Views::ViewChat> {
public:
    // The chat server's command types, as the server itself declares them.
    using CommandType = protocol::chat::CommandType;

    ModuleChat();
    ~ModuleChat() override;

    // Scene settings.
    std::string debugIp;        // HOST:PORT that replaces the title data's address when forced
    bool forceDebugIp = false;  // in a development build
    bool developmentBuild = false;
    float retryTime = 5;        // seconds of real time between sign-in attempts

    engine::Event<> OnConnected;
    engine::Event<> OnConnectFailed;
    engine::Event<> OnDisconnected;

    void Connect();
    void Disconnect();
    void ConnectToChatServer();
    // One received chunk; commands split across chunks are joined (ChatParser).
    void ParseRawData(std::string_view rawData);
    void ProcessCommand(int type, const std::optional<std::string>& rawArgs);
    void ProcessMessageCmd(const std::string& id, const std::string& nickname, const std::string& message,
                           bool isHistoryMessage = false, const std::string& timestamp = "");
    void SendMessage(const std::string& id, const std::string& message, const std::string& nickname);

    bool IsConnected() const;
    bool IsFirstEnter() const { return isFirstEnter; }
    const Chat::ColoredUsers& GetColoredUsers() const { return coloredUsers; }

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    engine::Routine CR_Connect(float retry);
    void StartConnectRoutine(float pause);
    engine::Routine CR_PauseThenConnect(float pause);
    void ConnectWithToken(const std::string& host, uint16_t port);
    void OnClientConnecting();
    void OnClientConnected();
    void OnClientConnectFailed();
    void OnClientDisconnected();
    void Unavailable(const std::string& why);
    UI::Views::ViewChat* Screen() const;
    bool ScreenVisible() const;

    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleSocial> social;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleAudio> audio;
    Injection::Inject<ModuleMain> main;
    Injection::Inject<UI::Dialogs::DialogCustom> dialog;

    std::unique_ptr<Chat::TCPClient> client;
    Chat::ChatParser parser_;
    bool isFirstEnter = true;
    bool canReconnect = false;
    bool wantsConnection_ = false;  // the screen is up and a connection is wanted
    bool fetchingToken_ = false;
    std::string token_;  // the chat token of the connection being made; never logged
    Chat::ColoredUsers coloredUsers;
    engine::RoutineHandle coConnect;
};

}  // namespace Tessil::Modules
