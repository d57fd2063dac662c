// Whole runs of the game on files an attacker (or a broken disk) could hand it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "App/GameApp.h"
#include "App/GameOptions.h"
#include "game/Match/GameFixture.h"

namespace Tessil::Testing {
namespace {

namespace fs = std::filesystem;

struct BadFilesRun : ::testing::Test {
    TempDir temp;
    std::ostringstream out, err;

    App::GameOptions Options(const fs::path& script) {
        App::GameOptions options;
        options.script = script.string();
        options.dataDir = (temp.path() / "data").string();
        options.assetsDir = (temp.path() / "assets").string();
        options.headless = true;
        return options;
    }
};

// File names are bytes; JSON is UTF-8. The state line must still come out, and parse.
TEST_F(BadFilesRun, AMapWhoseNameIsNotUtf8IsDescribedWithTheBadBytesReplaced) {
    const fs::path maps = temp.path() / "assets" / "Maps" / "Default";
    fs::create_directories(maps);
    const std::string name = "Mini\xff\xfe";
    fs::copy_file(fs::path(BACTERIA_TESTS_DIR) / "scripts" / "assets" / "Maps" / "Default" / "Mini.txt", maps / (name + ".txt"));
    std::ofstream(temp.path() / "run.test") << "state\nquit\n";
    App::GameOptions options = Options(temp.path() / "run.test");
    options.map = name;

    ASSERT_EQ(App::RunGame(options, out, err), 0) << err.str();
    const nlohmann::json state = nlohmann::json::parse(out.str());
    EXPECT_EQ(state.at("map"), "Mini\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(BadFilesRun, AScriptThatIsAFifoIsRefusedInsteadOfWaitedFor) {
    ASSERT_EQ(::mkfifo((temp.path() / "run.test").c_str(), 0600), 0);
    EXPECT_EQ(App::RunGame(Options(temp.path() / "run.test"), out, err), 2);
    EXPECT_NE(err.str().find("FIFO"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace Tessil::Testing
