/*
 * Checks how Resources finds, reads and lists assets by relative path in real temporary folders. A
 * lookup goes through the overlay folder if one is set, then the source assets, then the generated
 * ones, and the first match wins, while a listing merges them. Errors are collected from the log
 * because the result alone does not tell a missing file from a refused path. Paths has to be added
 * with the test's folders before Resources is fetched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "TempFolder.h"
#include "engine/Core/Engine.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Resources.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;

struct Assets : ::testing::Test {
    test_support::TempFolder temp;
    std::unique_ptr<Engine> e = Engine::CreateManual();
    engine::Resources* resources = nullptr;
    std::vector<std::string> errors;

    void SetUp() override {
        e->log().printToStderr = false;
        e->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            // Only errors are kept, so the counts in the tests ignore messages of other levels.
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        e->AddService<engine::Paths>(engine::PathsOptions{(temp / "data").string(), (temp / "assets").string(),
                                                          (temp / "generated").string()});
        resources = &e->Get<engine::Resources>();
        fs::create_directories(temp / "assets" / "maps" / "more");
        // The names mix upper and lower case, an extra dot, another extension and a subfolder, so
        // a listing has something to sort and to leave out.
        Write("maps/Zeta.txt", "z");
        Write("maps/Alpha.txt", "a");
        Write("maps/beta.txt", "b");
        Write("maps/notes.md", "not a map");
        Write("maps/Level.2.txt", "dots");
        Write("maps/more/Hidden.txt", "in a subfolder");
        Write("secret.txt", "outside maps, still an asset");
    }
    void Write(const std::string& relative, const std::string& bytes, const char* root = "assets") {
        fs::create_directories((temp / root / relative).parent_path());
        std::ofstream(temp / root / relative, std::ios::binary) << bytes;
    }
};

TEST_F(Assets, LoadTextGivesTheBytesVerbatim) {
    // The literal has 16 bytes up to its end, so a length of 17 also takes its closing zero. With
    // the newline the file holds 18 bytes, two of them zero and two not valid UTF-8.
    const std::string bytes = std::string("line\r\nnul\0byte\xff\xfe", 17) + "\n";
    Write("binary.dat", bytes);
    EXPECT_EQ(resources->LoadText("binary.dat"), bytes);
    EXPECT_EQ(resources->LoadText("maps/./Alpha.txt"), "a");
    EXPECT_EQ(resources->LoadText("maps/more/../Zeta.txt"), "z");  // ".." inside the assets is fine
    EXPECT_FALSE(resources->LoadText("maps/Missing.txt"));
    EXPECT_TRUE(errors.empty());  // a missing file is an answer, not an error
    EXPECT_FALSE(resources->LoadText("maps"));  // a folder is not a file
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Assets, ListNamesTheFilesWithTheExtensionSortedAndWithoutIt) {
    // The order is by character code, so "Zeta" comes before "beta". Only the last extension is
    // removed, which keeps "Level.2" whole, and the file in the subfolder is not listed.
    const std::vector<std::string> maps{"Alpha", "Level.2", "Zeta", "beta"};
    EXPECT_EQ(resources->List("maps", ".txt"), maps);
    // A trailing slash on the folder and an extension without its dot give the same list.
    EXPECT_EQ(resources->List("maps/", "txt"), maps);
    EXPECT_EQ(resources->List("maps", ".md"), std::vector<std::string>{"notes"});
    // An empty extension matches every file, and each name still loses its own: notes.md becomes
    // "notes".
    EXPECT_EQ(resources->List("maps", ""), (std::vector<std::string>{"Alpha", "Level.2", "Zeta", "beta", "notes"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Assets, AMissingFolderIsAnEmptyListAndOneError) {
    // Unlike a missing file in LoadText, a missing folder is logged as an error.
    EXPECT_TRUE(resources->List("sounds", ".wav").empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sounds"), std::string::npos) << errors[0];
}

TEST_F(Assets, PathsThatLeaveTheAssetsFolderAreRefused) {
    // The file really exists, so a failed load below is due to the refused path and not to
    // absence.
    std::ofstream(temp / "outside.txt") << "not an asset";
    // What counts is where the path ends. The last one goes two folders down and three up, so it
    // ends beside the assets folder.
    const char* refused[] = {"../outside.txt", "maps/../../outside.txt", "/etc/passwd", "..", "maps/more/../../../outside.txt"};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        errors.clear();
        EXPECT_FALSE(resources->LoadText(path));
        EXPECT_EQ(resources->FullPath(path), "");
        EXPECT_TRUE(resources->List(path, ".txt").empty());
        EXPECT_FALSE(resources->Exists(path));
        EXPECT_EQ(errors.size(), 4u);  // one per call
    }
    // An empty path names the assets folder itself and is allowed.
    EXPECT_EQ(resources->FullPath(""), (temp / "assets").string());
    EXPECT_EQ(resources->FullPath("maps/Alpha.txt"), (temp / "assets" / "maps" / "Alpha.txt").string());
    EXPECT_TRUE(resources->Exists("maps/Alpha.txt"));
}

// The build writes some assets (sounds, music) to a folder of its own; they read as if shipped.
TEST_F(Assets, GeneratedAssetsAnswerAfterTheSourceAssets) {
    Write("maps/Generated.txt", "made by the build", "generated");
    Write("maps/Alpha.txt", "a stale copy", "generated");
    Write("Audio/Sounds/Click.wav", "RIFF", "generated");

    EXPECT_EQ(resources->LoadText("maps/Generated.txt"), "made by the build");
    EXPECT_EQ(resources->LoadText("maps/Alpha.txt"), "a");  // the source assets win
    EXPECT_EQ(resources->FullPath("Audio/Sounds/Click.wav"), (temp / "generated" / "Audio/Sounds/Click.wav").string());
    EXPECT_EQ(resources->FullPath("maps/Alpha.txt"), (temp / "assets" / "maps" / "Alpha.txt").string());
    // A file found nowhere gets its path in the source assets.
    EXPECT_EQ(resources->FullPath("maps/Missing.txt"), (temp / "assets" / "maps" / "Missing.txt").string());
    EXPECT_TRUE(resources->Exists("Audio/Sounds/Click.wav"));
    // Both folders hold an Alpha.txt, but the merged list names it once.
    EXPECT_EQ(resources->List("maps", ".txt"), (std::vector<std::string>{"Alpha", "Generated", "Level.2", "Zeta", "beta"}));
    EXPECT_EQ(resources->List("Audio/Sounds", ".wav"), std::vector<std::string>{"Click"});  // only generated
    // The target exists in the generated folder, yet the path is judged against the assets folder
    // and refused. This is the one error counted below; listing a folder that only the generated
    // assets have logged none.
    EXPECT_FALSE(resources->LoadText("../generated/maps/Generated.txt"));  // still no way out of the assets
    EXPECT_EQ(errors.size(), 1u);
}

TEST(AssetsOverlay, AnOverlayFolderAnswersFirstAndTheShippedAssetsStayBehindIt) {
    test_support::TempFolder temp;
    auto e = Engine::CreateManual();
    e->log().printToStderr = false;
    engine::PathsOptions options{(temp / "data").string(), (temp / "assets").string(), (temp / "generated").string()};
    // Set by name, while the data, assets and generated folders are given by position above.
    options.overlayAssetsDir = (temp / "overlay").string();
    e->AddService<engine::Paths>(options);
    auto& resources = e->Get<engine::Resources>();
    // The first entry fixes the tuple type for the braced ones after it. The files are written
    // after Resources was fetched, so lookups must see the disk as it is when called.
    for (auto [root, file, text] : {std::tuple{"assets", "maps/A.txt", "shipped A"}, {"assets", "maps/B.txt", "shipped B"},
                                    {"overlay", "maps/B.txt", "test B"}, {"overlay", "maps/C.txt", "test C"}}) {
        fs::create_directories((temp / root / file).parent_path());
        std::ofstream(temp / root / file, std::ios::binary) << text;
    }
    EXPECT_EQ(resources.LoadText("maps/A.txt"), "shipped A");
    EXPECT_EQ(resources.LoadText("maps/B.txt"), "test B");
    EXPECT_EQ(resources.List("maps", ".txt"), (std::vector<std::string>{"A", "B", "C"}));
    // The overlay is only searched: a file missing everywhere still gets its path in the shipped
    // assets.
    EXPECT_EQ(resources.FullPath("maps/Missing.txt"), (temp / "assets" / "maps" / "Missing.txt").string());
}

}  // namespace
