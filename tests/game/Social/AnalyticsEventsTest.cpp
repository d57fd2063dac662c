// What the game reports while it is played: each match's start, restart and
// cancel with their kinds and sides by name, the chosen language on every
// switch, and the player's name as user id only when it changed (also across
// runs).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Storage/PrefsFile.h"
#include "engine/UI/Button.h"
#include "game/Lobby/LobbyFixture.h"
#include "UI/Views/Maps/ItemView.h"
#include "UI/Views/ViewMaps.h"
#include "Modules/Chat/ModuleChat.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Analytics.h"

namespace Tessil::Testing {
namespace {

class AnalyticsEvents : public LobbyFixture {
protected:
    void SetUp() override {
        std::ofstream(dataDir.path() / "prefs.json")
            << engine::prefs_file::Write({{"GameLaunches", 3}, {"lastStoredId", std::string("Spore4071")}});
        LobbyFixture::SetUp();
        seen = Analytics().Pending().size();
    }
    platform::Analytics& Analytics() { return engine->Get<platform::Analytics>(); }
    // The events since the fixture started, as "name data".
    std::vector<std::string> NewEvents() {
        std::vector<std::string> out;
        const auto& pending = Analytics().Pending();
        for (size_t i = seen; i < pending.size(); ++i) out.push_back(pending[i].name + " " + pending[i].data.dump());
        seen = pending.size();
        return out;
    }
    size_t seen = 0;
};

TEST_F(AnalyticsEvents, MatchesReportTheirKindAndSidesByName) {
    Tap(scene.interface.home->btnAI->gameObject());
    Wait(0.5);
    Tap(scene.interface.maps->Items()[0]->gameObject());
    Wait(0.5);
    scene.match->Restart();
    Frames(2);
    scene.match->Cancel();
    Frames(2);
    const std::vector<std::string> events = NewEvents();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), R"(MatchStart {"type":"AI"})");
    EXPECT_NE(std::find(events.begin(), events.end(), "MatchRestart {}"), events.end());
    EXPECT_EQ(events.back().rfind("MatchCancel {\"winnerType\":", 0), 0u) << events.back();
}

TEST_F(AnalyticsEvents, EachChatConnectionReportsItsTimeOnceWhenItEnds) {
    Modules::ModuleChat& chat = *scene.chat.chat;
    chat.OnDisconnected.Raise();  // no connection before it: nothing to report
    chat.OnConnected.Raise();
    chat.OnDisconnected.Raise();
    chat.OnDisconnected.Raise();
    const std::vector<std::string> events = NewEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind(R"(Chat {"SessionTime":)", 0), 0u) << events[0];
}

TEST_F(AnalyticsEvents, EveryLanguageSwitchReportsTheChosenLanguage) {
    scene.language->SetLanguage(7);
    EXPECT_EQ(NewEvents(), std::vector<std::string>{R"(Language {"Preferred":"Japanese"})"});
}

TEST_F(AnalyticsEvents, TheUserIdFollowsTheNameOnlyWhenItChanged) {
    scene.social.social->SetNickname("Spore4071");  // the name sent in an earlier run
    EXPECT_TRUE(NewEvents().empty());
    scene.social.social->SetNickname("Bob");
    EXPECT_EQ(NewEvents(), std::vector<std::string>{R"(UserId {"userId":"Bob"})"});
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetString("lastStoredId", ""), "Bob");
}

}  // namespace
}  // namespace Tessil::Testing
