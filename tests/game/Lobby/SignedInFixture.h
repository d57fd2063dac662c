#pragma once
// The whole game scene (LobbyFixture) signed in to a real back-end on a
// loopback port, started in this process over a fresh SQLite database, and
// the helpers to play other players through the back-end's API.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "TestBackend.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/Network/ModuleNetwork.h"
#include "platform/Backend/BackendClient.h"

namespace Tessil::Testing {

class SignedInFixture : public LobbyFixture {
protected:
    void SetUp() override { server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite); }
    // The game and its kept-alive connections go before the back-end, which would wait them out.
    void TearDown() override { engine.reset(); }

    platform::BackendClient& Client() { return engine->Get<platform::BackendClient>(); }
    Modules::ModuleNetwork& Network() { return *scene.network; }

    // The game started offline (a test run has no back-end), then pointed at the test's back-end.
    void StartPointed(const std::string& language = "eng") {
        Start(540, 960, language);
        platform::BackendConfig config;
        config.baseUrl = "http://127.0.0.1:" + std::to_string(server->port());
        config.timeout = std::chrono::seconds(5);
        Client().Configure(config);
    }
    void SignIn() {
        Network().Login();
        ASSERT_TRUE(RunUntil([&] { return Network().IsLoggedIn(); }));
        Settle();
    }
    // The game's own account, "Mia", made from its device before the game signs in, so the test can
    // play it through the API too (as `mia`).
    void StartSignedInAsMia() {
        StartPointed();
        mia = server->SignIn(Network().DeviceID());
        EXPECT_EQ(server->Call("UpdateDisplayName", {{"displayName", "Mia"}}, mia.ticket).status, 200);
        SignIn();
        ASSERT_EQ(Network().PlayerID(), mia.playerId);
    }
    services::testing::SignedIn mia;

    // Frames, each giving the back-end's answers real time, until done() or 20 s of real time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Client().WaitForAnswer(std::chrono::milliseconds(20));
            Frames(1);
        }
        return true;
    }
    // Until every answer has arrived and been handled (handlers may ask again).
    void Settle() {
        RunUntil([&] { return Client().InFlight() == 0; });
        Frames(2);
        RunUntil([&] { return Client().InFlight() == 0; });
    }

    // Another player, made and played through the API: a name, and `wins` online matches paid and won.
    services::testing::SignedIn Player(int seed, const std::string& name, int wins) {
        const services::testing::SignedIn player = server->SignIn(services::testing::DeviceId(seed));
        EXPECT_EQ(server->Call("UpdateDisplayName", {{"displayName", name}}, player.ticket).status, 200);
        for (int rank = 0, i = 0; i < wins; ++i) {
            Script(player, "PayOnlineMatchFee");
            server->RecordMatch(player.playerId, "opponent0000");
            rank += 8;
            const nlohmann::json stats = {{"statistics", {{{"StatisticName", "rank"}, {"Value", rank}},
                                                          {{"StatisticName", "wins"}, {"Value", i + 1}}}}};
            const auto answer = server->Call("UpdatePlayerStatistics", stats, player.ticket);
            EXPECT_EQ(answer.status, 200) << answer.body.dump();
        }
        return player;
    }
    nlohmann::json Script(const services::testing::SignedIn& player, const std::string& name,
                          const nlohmann::json& argument = nlohmann::json::object()) {
        const auto answer = server->Call("ExecuteScript", {{"functionName", name}, {"functionParameter", argument}},
                                         player.ticket);
        EXPECT_EQ(answer.status, 200) << answer.body.dump();
        return answer.body.contains("data") ? answer.data() : nlohmann::json();
    }
    void SetTitle(const std::string& key, const std::string* value) {
        server->db().InTransaction([&](soci::session& sql) {
            sql << "DELETE FROM title_data WHERE name = :k", soci::use(key);
            if (value) sql << "INSERT INTO title_data (name, value) VALUES (:k, :v)", soci::use(key), soci::use(*value);
        });
    }

    std::unique_ptr<services::testing::TestBackend> server;
};

}  // namespace Tessil::Testing
