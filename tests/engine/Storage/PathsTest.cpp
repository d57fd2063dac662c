/*
 * Checks where Paths puts its folders and when it creates them, using real environment variables
 * and a temporary folder. Variables belong to the whole process, so tests change them through the
 * fixture, which restores them in TearDown even after a failed assertion. Each Paths object is
 * built after the variables it should see are set. The order of sources is the same for the assets
 * folders: an option wins over a variable, and a variable over the built-in value.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "engine/Core/Engine.h"
#include "engine/Storage/Paths.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::Paths;
using engine::PathsOptions;

// Sets environment variables for one test and puts the old values back afterwards.
class Environment : public ::testing::Test {
protected:
    // Remembers the value from before the test only on the first call for a name. A second call,
    // as for XDG_DATA_HOME below, must not replace it with the test's own value. A null value
    // removes the variable.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    std::unique_ptr<Engine> e = Engine::CreateManual();
    test_support::TempFolder temp;

private:
    // An empty optional means the variable did not exist, so TearDown removes it again instead of
    // setting it to an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(Environment, DataAndCacheFollowTheOptionThenXdgThenHome) {
    const std::string home = (temp / "home").string();
    Set("HOME", home.c_str());
    Set("XDG_DATA_HOME", (temp / "xdg-data").c_str());
    Set("XDG_CACHE_HOME", (temp / "xdg-cache").c_str());

    const Paths given(*e, PathsOptions{(temp / "given/").string(), ""});
    EXPECT_EQ(given.persistentDataPath(), (temp / "given").string());  // no trailing slash
    EXPECT_EQ(given.temporaryCachePath(), (temp / "given" / "cache").string());

    const Paths xdg(*e, PathsOptions{});
    EXPECT_EQ(xdg.persistentDataPath(), (temp / "xdg-data" / "bacteria").string());
    EXPECT_EQ(xdg.temporaryCachePath(), (temp / "xdg-cache" / "bacteria").string());

    // The XDG rules accept absolute paths only, so a relative value counts as unset and HOME
    // decides. The cache variable is removed altogether and must lead to the same fallback.
    Set("XDG_DATA_HOME", "relative/is/ignored");
    Set("XDG_CACHE_HOME", nullptr);
    const Paths fallback(*e, PathsOptions{});
    EXPECT_EQ(fallback.persistentDataPath(), home + "/.local/share/bacteria");
    EXPECT_EQ(fallback.temporaryCachePath(), home + "/.cache/bacteria");
}

TEST_F(Environment, WritableFoldersAreMadeOnFirstUseOnly) {
    const Paths paths(*e, PathsOptions{(temp / "a" / "b").string(), ""});
    EXPECT_FALSE(fs::exists(temp / "a"));  // nothing made before it is asked for
    EXPECT_TRUE(fs::is_directory(paths.persistentDataPath()));
    // Asking for the data folder must not create the cache folder inside it as a side effect.
    EXPECT_FALSE(fs::exists(temp / "a" / "b" / "cache"));
    EXPECT_TRUE(fs::is_directory(paths.temporaryCachePath()));
}

TEST_F(Environment, AFolderThatCannotBeMadeIsReportedOnceAndStillAnswered) {
    std::FILE* f = std::fopen((temp / "file").c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    int errors = 0;
    e->log().printToStderr = false;
    e->log().OnMessage.Subscribe([&](engine::LogLevel level, std::string) { errors += level == engine::LogLevel::Error; });
    // No folder can be created below a plain file, whatever rights the user has. Both calls still
    // return the path, but only the first may log an error.
    const Paths paths(*e, PathsOptions{(temp / "file" / "data").string(), ""});  // under a plain file
    EXPECT_EQ(paths.persistentDataPath(), (temp / "file" / "data").string());
    EXPECT_EQ(paths.persistentDataPath(), (temp / "file" / "data").string());
    EXPECT_EQ(errors, 1);
}

TEST_F(Environment, AssetsFollowTheOptionThenTheVariableThenTheBuild) {
    Set("BACTERIA_ASSETS", "/from/env/");
    // The variable is still set here, so this shows the option winning over it.
    EXPECT_EQ(Paths(*e, PathsOptions{"", "/given"}).assetsPath(), "/given");
    EXPECT_EQ(Paths(*e, PathsOptions{}).assetsPath(), "/from/env");
    Set("BACTERIA_ASSETS", nullptr);
    EXPECT_EQ(Paths(*e, PathsOptions{}).assetsPath(), BACTERIA_ASSETS_DIR);
    EXPECT_FALSE(fs::exists("/given"));  // the assets folder is only read, never made
}

TEST_F(Environment, GeneratedAssetsFollowTheOptionThenTheVariableThenTheBuild) {
    Set("BACTERIA_GENERATED_ASSETS", "/from/env/");
    EXPECT_EQ(Paths(*e, PathsOptions{"", "", "/given/"}).generatedAssetsPath(), "/given");
    EXPECT_EQ(Paths(*e, PathsOptions{}).generatedAssetsPath(), "/from/env");
    Set("BACTERIA_GENERATED_ASSETS", nullptr);
    EXPECT_EQ(Paths(*e, PathsOptions{}).generatedAssetsPath(), BACTERIA_GENERATED_ASSETS_DIR);
}

}  // namespace
