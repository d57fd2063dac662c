#pragma once
// The game signed in to a real back-end and connected to the real social
// network on loopback (the network's sign-in screen answered as a player
// would), with the helpers to play the network's side.
#include <gtest/gtest.h>

#include <chrono>

#include "TestBackend.h"
#include "TestSocial.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "platform/OutsideWorld.h"
#include "platform/Social/SocialClient.h"

namespace Tessil::Testing {

using services::testing::Storage;
using services::testing::TestBackend;
using services::testing::TestSocial;

class SocialNetworkFixture : public LobbyFixture {
protected:
    void TearDown() override { engine.reset(); }

    void StartConnected() {
        StartSignedIn();
        ConnectNetwork();
    }
    void StartSignedIn() {
        Start();
        platform::BackendConfig config;
        config.baseUrl = "http://127.0.0.1:" + std::to_string(backend.port());
        Backend().Configure(config);
        platform::SocialConfig socialConfig;
        socialConfig.baseUrl = social.url();
        Network().Configure(socialConfig);
        scene.network->Login();
        ASSERT_TRUE(RunUntil([&] { return scene.network->IsLoggedIn(); }));
    }
    // Alice, linked to the account signed in, connects the network on its sign-in screen.
    void ConnectNetwork() {
        token = social.SignIn("Alice");
        ASSERT_EQ(backend.Call("LinkFacebookAccount", {{"accessToken", token}}, Ticket()).status, 200);
        // The network's screen, answered as the player would.
        Social().ConnectFacebook();
        ASSERT_TRUE(Network().LoginPending());
        Network().SubmitLogin("Alice", "password1", false, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !Social().FacebookToken().empty(); }));
        Settle();
    }

    platform::BackendClient& Backend() { return engine->Get<platform::BackendClient>(); }
    platform::SocialClient& Network() { return engine->Get<platform::SocialClient>(); }
    Modules::ModuleSocial& Social() { return *scene.social.social; }
    std::string Ticket() {
        // The game's own ticket is private to its client; a second sign-in of the device reaches the same account.
        return backend.Call("LoginWithDevice", {{"deviceId", scene.network->DeviceID()}}).data()["sessionTicket"];
    }
    std::size_t PageOpenings() {
        std::size_t count = 0;
        for (const auto& request : engine->Get<platform::OutsideWorld>().Requests())
            if (request.target.find("/pages/") != std::string::npos) ++count;
        return count;
    }
    void ComeBack() {
        engine->OnFocusChanged.Raise(false);
        engine->OnFocusChanged.Raise(true);
        Settle();
    }
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Backend().WaitForAnswer(std::chrono::milliseconds(10));
            Network().WaitForAnswer(std::chrono::milliseconds(10));
            Frames(1);
        }
        return true;
    }
    void Settle() {
        RunUntil([&] { return Backend().InFlight() == 0 && Network().InFlight() == 0; });
        Frames(2);
        RunUntil([&] { return Backend().InFlight() == 0 && Network().InFlight() == 0; });
    }
    int Balance() { return scene.home.store->PlayerBalance(); }

    TestBackend backend{Storage::Sqlite};
    TestSocial social{backend};
    std::string token;
    void MakeAccount() { social.MakeAccount("Alice"); }
};

}  // namespace Tessil::Testing
