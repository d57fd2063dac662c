// The chat module against the real chat server, in this process beside a
// real back-end: the sign-in with a chat token, the greeting, history and
// count after it, the player's own line coming back marked as its own, and a
// server that goes away: the screen says it is trying again, and once the
// server is back the chat reconnects by itself (without a second greeting);
// and a back-end that is down: the screen says it keeps trying, not that it
// is connecting, until the back-end is back.
#include <memory>
#include <string>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Chat/ModuleChat.h"
#include "Modules/Chat/TCPClient.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Chat/ChatSocket.h"
#include "services/backend/ServicePorts.h"
#include "services/chat/ChatServer.h"
#include "UI/Views/ViewChat.h"

namespace Tessil::Testing {
namespace {

class ChatConnectionTest : public SignedInFixture {
protected:
    void TearDown() override {
        SignedInFixture::TearDown();
        chatServer.reset();
    }
    void StartChat(int port = 0) {
        services::chat::ChatSettings chat;
        chat.tokenKey = server->settings().tokenKey;
        chatServer = std::make_unique<services::chat::ChatServer>(server->db(), chat);
        chatPort = chatServer->Start("127.0.0.1", port);
        server->settings().servicePorts->Set("chat", chatPort);
    }
    // Frames that give the back-end and the chat real time, until done or 20 s.
    bool RunUntilChat(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            if (Client().InFlight() > 0) Client().WaitForAnswer(std::chrono::milliseconds(10));
            else engine->Get<platform::ChatSockets>().WaitForTraffic(std::chrono::milliseconds(10));
            Frames(1);
        }
        return true;
    }
    bool Shows(const std::string& name, const std::string& text) {
        for (const auto* item : View().Items())
            if (item->txtName->text == name && item->txtMessage->text == text) return true;
        return false;
    }
    Modules::ModuleChat& Chat() { return *scene.chat.chat; }
    UI::Views::ViewChat& View() { return *scene.interface.chat; }

    std::unique_ptr<services::chat::ChatServer> chatServer;
    int chatPort = 0;
};

TEST_F(ChatConnectionTest, SignsInTalksAndComesBackAfterTheServerWasGone) {
    StartChat();
    StartPointed();
    SignIn();
    const std::string me = scene.social.social->Nickname();
    ASSERT_FALSE(me.empty());
    int connections = 0;
    Chat().OnConnected.Subscribe([&] { ++connections; });

    scene.interface.views->ShowView(&View());
    ASSERT_TRUE(RunUntilChat([&] { return Chat().IsConnected() && View().LastOnlineAmount() == 1; }))
        << View().txtStatus->text;
    EXPECT_FALSE(View().Loading());
    EXPECT_TRUE(View().btnSend->interactable);
    ASSERT_FALSE(View().Items().empty());
    EXPECT_EQ(View().Items()[0]->txtMessage->text, scene.language->GetLocal("chat_grt"));

    View().Send("hello [all]: here");
    ASSERT_TRUE(RunUntilChat([&] { return Shows(me + " (you)", "hello [all]: here"); }));

    // The server goes: the screen empties, says so and keeps trying.
    chatServer->Stop();
    chatServer.reset();
    ASSERT_TRUE(RunUntilChat([&] { return !Chat().IsConnected(); }));
    Frames(2);
    EXPECT_TRUE(View().Loading());
    EXPECT_TRUE(View().Items().empty());
    EXPECT_EQ(View().txtStatus->text, scene.language->GetLocal("lbl_chat_retrying"));
    EXPECT_FALSE(View().btnSend->interactable);

    // Back on the same port: the history returns with the next connection, the greeting does not.
    StartChat(chatPort);
    ASSERT_TRUE(RunUntilChat([&] { return Chat().IsConnected() && Shows(me + " (you)", "hello [all]: here"); }));
    EXPECT_EQ(connections, 2);
    for (const auto* item : View().Items()) EXPECT_NE(item->txtMessage->text, scene.language->GetLocal("chat_grt"));

    // Leaving the screen closes the connection.
    scene.interface.views->ShowView(scene.interface.home);
    Frames(2);
    EXPECT_FALSE(Chat().IsConnected());
    EXPECT_EQ(engine->Get<platform::ChatSockets>().Open(), 0);
}

// The socket comes up well before the connection's once-a-second look reports it; a player who
// leaves in between ends the attempt for good, and the next visit connects as usual.
TEST_F(ChatConnectionTest, LeavingWhileItConnectsEndsTheAttempt) {
    StartChat();
    StartPointed();
    SignIn();
    int connections = 0;
    Chat().OnConnected.Subscribe([&] { ++connections; });

    scene.interface.views->ShowView(&View());
    ASSERT_TRUE(RunUntilChat([&] { return Chat().IsConnected(); }));
    ASSERT_EQ(connections, 0) << "the look came before the socket; this run shows nothing";
    scene.interface.views->ShowView(scene.interface.home);
    Frames(2);
    EXPECT_FALSE(Chat().IsConnected());
    EXPECT_EQ(engine->Get<platform::ChatSockets>().Open(), 0);
    // The attempt looks once a second of the clock (the manual one here) until it gives up; by
    // then it would have woken on a socket that is gone.
    Frames(static_cast<int>((Modules::Chat::TCPClient::connectionTimeout + 2) * 60));
    EXPECT_EQ(connections, 0);

    scene.interface.views->ShowView(&View());
    ASSERT_TRUE(RunUntilChat([&] { return connections == 1 && View().LastOnlineAmount() == 1; }))
        << View().txtStatus->text;
    EXPECT_TRUE(Chat().IsConnected());
}

TEST_F(ChatConnectionTest, WithTheBackEndDownTheScreenSaysItKeepsTryingAndConnectsOnceItIsBack) {
    StartChat();
    server->StopServing();
    StartPointed();
    scene.interface.views->ShowView(&View());
    const std::string retrying = scene.language->GetLocal("lbl_chat_retrying");
    ASSERT_TRUE(RunUntilChat([&] { return View().txtStatus->text == retrying; })) << View().txtStatus->text;
    EXPECT_TRUE(View().Loading());
    EXPECT_FALSE(View().btnSend->interactable);

    server->ResumeServing();
    ASSERT_TRUE(RunUntilChat([&] { return Chat().IsConnected() && !View().Loading(); })) << View().txtStatus->text;
}

}  // namespace
}  // namespace Tessil::Testing
