#include <fstream>

#include "game/Match/GameFixture.h"

namespace Tessil::Testing {
namespace {

// A maps folder of the test's own: two good maps around a damaged one.
class MapLoading : public GameFixture {
protected:
    std::string AssetsDir() override {
        const auto root = assets.path();
        std::filesystem::create_directories(root / "Maps" / "Default");
        Write(root / "Maps" / "Default" / "A.txt", "type: Squares\noffset: 0 0\nicon: A\ndata:\n1-\n-2");
        Write(root / "Maps" / "Default" / "B.txt", "type: Circles\noffset: 0 0\ndata:\n1-\n-2");
        Write(root / "Maps" / "Default" / "C.txt", "type: Hexagons\noffset: 0 0\nicon: C\ndata:\n1--\n--2");
        Write(root / "Maps" / "Tutorial.txt", "type: Squares\noffset: 0 0\nicon: T\ndata:\n1--2\n----");
        return root.string();
    }
    static void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
    TempDir assets;
};

TEST_F(MapLoading, ADamagedMapIsReportedOnceAndLeftOut) {
    std::vector<std::string> names;
    for (const auto& map : scene.maps->Maps()) names.push_back(map.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
    std::vector<std::string> mapErrors;  // this folder has no language tables: those errors are not the maps'
    for (const auto& e : errors)
        if (e.rfind("[Maps]", 0) == 0) mapErrors.push_back(e);
    ASSERT_EQ(mapErrors.size(), 1u);
    EXPECT_EQ(mapErrors[0].rfind("[Maps] Map Maps/Default/B.txt: ", 0), 0u) << mapErrors[0];
    ASSERT_NE(scene.maps->MapTutorial(), nullptr);
    EXPECT_EQ(scene.maps->GetMapByName("C"), &scene.maps->Maps()[1]);
    EXPECT_EQ(scene.maps->GetMapByName("c"), nullptr) << "names match exactly";
    // The game goes on: the first good map is being played.
    EXPECT_EQ(scene.board->Map()->Name(), "A");
    EXPECT_FALSE(scene.match->IsEnded());
}

}  // namespace
}  // namespace Tessil::Testing
