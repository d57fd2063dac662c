// The server carries the catalog's pictures from files kept in the source tree, drawn once by
// item-art: a change of the art that was not drawn out again would leave the server selling
// items under their old pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/Storage/ReadFile.h"
#include "item-art/ItemFiles.h"

namespace {

std::set<std::string> Names(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(ItemArt, KeptPicturesAreTheOnesTheArtDraws) {
    const std::filesystem::path kept =
        std::filesystem::path(BACTERIA_TESTS_DIR) / ".." / "services" / "backend" / "pictures";
    const std::filesystem::path drawn = std::filesystem::path(testing::TempDir()) / "item-art-drawn";
    std::filesystem::remove_all(drawn);
    std::string problem;
    ASSERT_GT(ItemArt::WritePictures(drawn.string(), problem), 0) << problem;

    const std::string hint = "; run item-art services/backend/pictures and commit the pictures";
    EXPECT_EQ(Names(kept), Names(drawn)) << "the kept pictures are not the catalog's" << hint;
    for (const std::string& name : Names(drawn))
        EXPECT_TRUE(engine::ReadWholeFile(kept / name) == engine::ReadWholeFile(drawn / name))
            << name << " is not what the art draws" << hint;
    std::filesystem::remove_all(drawn);
}

}  // namespace
