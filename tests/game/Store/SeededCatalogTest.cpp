// The catalog a fresh server seeds, as the game reads it from the real
// server on a loopback port: both sections, every item a whole record with
// its names in all nine languages and a price a few matches pay, every
// picture downloadable and decodable, and every hat's offset seating the
// hat's brim on the head that every icon has at the same height.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>

#include "Art/ItemArtParts.h"
#include "CloudScript/HatLocalization.h"
#include "engine/Render/Image.h"
#include "Modules/Languages/Language.h"
#include "Modules/Store/CatalogItem.h"
#include "TestBackend.h"

namespace Tessil::Testing {
namespace {

using services::testing::Storage;
using services::testing::TestBackend;

// The first and last rows of the picture with a pixel more opaque than half.
std::pair<int, int> OpaqueRows(const engine::Image& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.at(x, y).a > 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(SeededCatalog, EveryItemIsWholeAndEveryHatSitsOnTheHead) {
    TestBackend backend{Storage::Sqlite};
    const auto player = backend.SignIn("catalog-reader-0000000001");
    const auto answer = backend.Call("GetCatalogItems", {}, player.ticket);
    ASSERT_EQ(answer.status, 200);
    const std::vector<Modules::Store::CatalogItem> items = Modules::Store::CatalogOf(answer.data());
    httplib::Client client("127.0.0.1", backend.port());
    std::map<std::string, int> perClass;
    for (const Modules::Store::CatalogItem& item : items) {
        SCOPED_TRACE(item.ItemId);
        ++perClass[item.ItemClass];
        EXPECT_EQ(item.Problem(), "");
        ASSERT_TRUE(item.CoinPrice());
        EXPECT_LE(*item.CoinPrice(), 8 * 40) << "eight won matches at most";
        auto names = item.Names();
        ASSERT_TRUE(names);
        for (const Modules::Language& language : Modules::DefaultLanguages())
            EXPECT_FALSE(names->GetLocalization(language.shortCode).empty()) << language.shortCode;

        const auto address = backend.Call("GetContentDownloadUrl", {{"key", item.ItemImageUrl}}, player.ticket);
        ASSERT_EQ(address.status, 200);
        const std::string url = address.data()["url"];
        const auto file = client.Get(url.substr(url.find("/content/")));
        ASSERT_TRUE(file && file->status == 200);
        const auto picture = engine::Image::Decode(file->body.data(), file->body.size());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), Art::kItemPictureSize);
        EXPECT_EQ(picture->height(), Art::kItemPictureSize);
        if (!item.IsHat()) continue;

        // Raised by its offset, the hat's lowest row rests on the head, a little below its top
        // (not floating above it, not down over the eyes), and the hat rises above the head.
        const engine::Vec2 offset = names->Pos();
        EXPECT_EQ(offset.x, 0);
        const auto [top, bottom] = OpaqueRows(*picture);
        const float raise = offset.y * static_cast<float>(Art::kItemPictureSize);
        EXPECT_GE(static_cast<float>(bottom) - raise, Art::Items::kHeadTop + 5);
        EXPECT_LE(static_cast<float>(bottom) - raise, Art::Items::kHeadTop + 50);
        EXPECT_LT(static_cast<float>(top) - raise, Art::Items::kHeadTop);
    }
    EXPECT_EQ(perClass.size(), 2u);
    EXPECT_GE(perClass["Icons"], 12);
    EXPECT_GE(perClass["Hats"], 12);
}

}  // namespace
}  // namespace Tessil::Testing
