// The stored preferences' writer thread against a change every frame, explicit saves and the
// focus going while it writes, and the service going with a write in progress: the file always
// ends with the last values. (Also built under ThreadSanitizer, which the forking tests beside
// it cannot be.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TempFolder.h"
#include "engine/Core/Engine.h"
#include "engine/Storage/Prefs.h"

namespace {

TEST(PrefsWriter, AChangeEveryFrameEndsWithTheLastValuesWhateverInterruptsIt) {
    test_support::TempFolder temp;
    const std::filesystem::path file = temp / "prefs.json";
    auto e = engine::Engine::CreateManual();
    e->log().printToStderr = false;
    int errors = 0;
    e->log().OnMessage.Subscribe([&](engine::LogLevel level, std::string) { errors += level == engine::LogLevel::Error; });
    engine::Prefs& prefs = e->AddService<engine::Prefs>(file);
    for (int i = 1; i <= 300; ++i) {
        prefs.SetInt("counter", i);
        prefs.SetString("mirror", std::string(static_cast<size_t>(i % 97), 'x'));
        if (i % 50 == 0) {
            EXPECT_TRUE(prefs.Save());
        }
        if (i % 70 == 0) e->OnFocusChanged.Raise(false);
        e->RunFrames(1);
    }
    prefs.SetInt("counter", 301);  // not yet handed over: the service's end writes it
    e.reset();
    EXPECT_EQ(errors, 0);

    auto again = engine::Engine::CreateManual();
    engine::Prefs& reread = again->AddService<engine::Prefs>(file);
    EXPECT_EQ(reread.GetInt("counter"), 301);
    EXPECT_EQ(reread.GetString("mirror"), std::string(300 % 97, 'x'));
}

}  // namespace
