// The video service's stand-in: its setting, and that every Show reports
// exactly once, Finished only from a film that ran to its end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Core/Engine.h"
#include "platform/Ads/VideoAds.h"

namespace {

using platform::VideoAds;

// Checks how the settings text is read and how Show reports its outcome. The first test parses a
// table of texts and asks which placements are ready. The second plays both caller and film
// player: it keeps the callback handed to the player and ends the film by hand, so it decides when
// and how often an ending is reported.
TEST(VideoAdsTest, TheSettingNamesWhichPlacementsHaveAVideo) {
    struct Case {
        const char* text;
        bool valid;
        // A placement the text does not name counts as ready, so rewardedVideo=none leaves the
        // other one true. A broken one is ready as well, and fails only when shown.
        bool storeReady, gameoverReady;
    } cases[] = {
        {"all", true, true, true},
        {"none", true, false, false},
        {"rewardedVideo=none", true, false, true},
        {"rewardedVideo=broken,rewardedgameover=none", true, true, false},
        {"", false, false, false},
        {"rewardedVideo", false, false, false},
        {"=ready", false, false, false},
        {"rewardedVideo=maybe", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto settings = VideoAds::ParseSettings(c.text);
        ASSERT_EQ(settings.has_value(), c.valid);
        if (!settings) continue;
        engine::Engine engine(std::make_unique<engine::ManualClock>());
        VideoAds ads(engine, *settings);
        EXPECT_EQ(ads.IsReady("rewardedVideo"), c.storeReady);
        EXPECT_EQ(ads.IsReady("rewardedgameover"), c.gameoverReady);
    }
}

TEST(VideoAdsTest, EveryShowReportsOnceAndNothingPlaysWithoutAPlayerOrAVideo) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    auto& ads = engine.AddService<VideoAds>(*VideoAds::ParseSettings("b=broken,n=none"));
    std::vector<VideoAds::ShowResult> results;
    const auto record = [&](VideoAds::ShowResult r) { results.push_back(r); };

    ads.Show("a", record);  // no player yet
    EXPECT_TRUE(results.empty()) << "never inside the caller's own call";
    engine.RunFrames(1);
    EXPECT_EQ(results, std::vector<VideoAds::ShowResult>{VideoAds::ShowResult::Failed});

    std::function<void(VideoAds::ShowResult)> end;
    int played = 0;
    // Keeps the ending instead of calling it, so the film goes on playing until the test says
    // otherwise.
    ads.SetPlayer([&](const std::string&, std::function<void(VideoAds::ShowResult)> done) {
        ++played;
        end = std::move(done);
    });
    results.clear();
    ads.Show("b", record);
    ads.Show("n", record);
    engine.RunFrames(1);
    EXPECT_EQ(played, 0) << "a broken or missing video plays nothing";
    EXPECT_EQ(results, (std::vector<VideoAds::ShowResult>{VideoAds::ShowResult::Failed, VideoAds::ShowResult::Failed}));

    results.clear();
    ads.Show("a", record);
    ads.Show("a", record);  // while the first still plays
    engine.RunFrames(1);
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(ads.IsShowing());
    end(VideoAds::ShowResult::Skipped);
    end(VideoAds::ShowResult::Finished);  // a film torn down after it ended
    // The refused second Show comes first, because it fails on the next frame while the first film
    // is still running. The late Finished adds nothing, so a skipped film cannot turn into a
    // rewarded one.
    EXPECT_EQ(results, (std::vector<VideoAds::ShowResult>{VideoAds::ShowResult::Failed, VideoAds::ShowResult::Skipped}));
    EXPECT_FALSE(ads.IsShowing());
    // Two calls but one film: only the one that reached the player is counted.
    EXPECT_EQ(ads.ShownCount(), 1);
}

}  // namespace
