// What leaves the game: a world nobody chose only records, and both modes
// refuse the links the desktop's opener must never see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "platform/OutsideWorld.h"

namespace platform {
namespace {

// Drives the gateway for links and store pages, and checks what it records and what it refuses.
// Recording tests take the service with Get, which yields Record mode, while the refusal test adds
// it with a chosen mode. Accepted requests are made only in Record mode, so a run opens nothing on
// the desktop.
TEST(OutsideWorld, AWorldNobodyChoseRecordsAndLogsInsteadOfOpening) {
    auto engine = engine::Engine::CreateManual();
    engine->log().printToStderr = false;
    std::vector<std::string> logged;
    // Subscribed before the service is fetched, so a line logged while it is being created would
    // also break the count of one below.
    engine->log().OnMessage.Subscribe([&](engine::LogLevel, std::string text) { logged.push_back(text); });

    OutsideWorld& world = engine->Get<OutsideWorld>();
    EXPECT_EQ(world.GetMode(), OutsideWorld::Mode::Record);
    const std::string link = "mailto:support@example.com?subject=Support%20(reason_bug)";
    EXPECT_TRUE(world.OpenLink(link));

    ASSERT_EQ(world.Requests().size(), 1u);
    EXPECT_EQ(world.Requests()[0].kind, "link");
    EXPECT_EQ(world.Requests()[0].target, link);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(link), std::string::npos) << logged[0];
}

TEST(OutsideWorld, RefusesUnsafeLinksInEitherModeAndKeepsNoRequest) {
    for (OutsideWorld::Mode mode : {OutsideWorld::Mode::Record, OutsideWorld::Mode::Open}) {
        auto engine = engine::Engine::CreateManual();
        OutsideWorld& world = engine->AddService<OutsideWorld>(mode);
        // Open mode sees nothing but links it must refuse, so this loop is fit for a machine with
        // a real desktop.
        for (const char* url : {"file:///etc/passwd", "--help", "mailto:a@b.c\n--version"})
            EXPECT_FALSE(world.OpenLink(url)) << url;
        EXPECT_TRUE(world.Requests().empty());
    }
}

TEST(OutsideWorld, RecordsTheStorePageOfAnAppIdAndRefusesIdsThatAreNoIds) {
    auto engine = engine::Engine::CreateManual();
    engine->log().printToStderr = false;
    OutsideWorld& world = engine->Get<OutsideWorld>();
    EXPECT_TRUE(world.OpenAppInStore("com.tessil.bacteria"));
    for (const char* id : {"", "com.tessil bacteria", "x&referrer=evil", "--help"}) EXPECT_FALSE(world.OpenAppInStore(id)) << id;
    // Still one entry after four refused ids: a refusal leaves no record behind.
    ASSERT_EQ(world.Requests().size(), 1u);
    EXPECT_EQ(world.Requests()[0].kind, "store");
    EXPECT_EQ(world.Requests()[0].target, "market://details?id=com.tessil.bacteria");
}

}  // namespace
}  // namespace platform
