// The map list: one numbered item per map however often it shows, and a tap
// on an item starts a match of the kind the home screen chose, on that map.
#include <string>
#include <vector>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Maps/ModuleMaps.h"
#include "UI/Views/Maps/ItemView.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewMaps.h"

namespace Tessil::Testing {
namespace {

class MapListTest : public LobbyFixture {
protected:
    UI::Views::ViewMaps& list() { return *scene.interface.maps; }
    UI::Views::ViewHome& homeView() { return *scene.interface.home; }
    // Counts the objects under content itself rather than relying on Items(), so an item dropped
    // from the list but left in the scene would show up. Children already marked destroyed are
    // passed over.
    int LiveItemObjects() {
        int n = 0;
        for (engine::GameObject* child : list().content->gameObject().children())
            if (!child->IsDestroyed()) ++n;
        return n;
    }
};

TEST_F(MapListTest, ShowingTwiceLeavesOneNumberedItemPerMap) {
    const auto& maps = scene.maps->Maps();
    ASSERT_GE(maps.size(), 2u);
    std::vector<engine::SpritePtr> firstPictures;
    // The trip home at the end of the first round makes the list show anew; the second showing
    // must neither add to the old items nor number on from them.
    for (int showing = 0; showing < 2; ++showing) {
        scene.interface.views->ShowView(&list());
        Frames(1);
        ASSERT_EQ(list().Items().size(), maps.size());
        EXPECT_EQ(LiveItemObjects(), static_cast<int>(maps.size())) << "old items are destroyed, not kept";
        for (size_t i = 0; i < maps.size(); ++i) {
            const UI::Views::Maps::ItemView* item = list().Items()[i];
            EXPECT_EQ(item->txtName->text, "Map " + std::to_string(i + 1));
            // Addresses are compared, so the item must point at the very map in the list and not
            // at an equal copy.
            EXPECT_EQ(item->MapShown(), &maps[i]);
            EXPECT_EQ(item->gameObject().name, maps[i].Name());
            EXPECT_NE(item->imgIcon->sprite, nullptr);
            if (showing == 0) firstPictures.push_back(item->imgIcon->sprite);
            else EXPECT_EQ(item->imgIcon->sprite, firstPictures[i]) << "drawn once, kept for the next showing";
        }
        scene.interface.views->ShowView(&homeView());
        Frames(1);
    }
}

// The cases pick maps by index, 2 and 0, so the scene needs at least three maps. Each round ends
// by unsubscribing and cancelling its match, so the AI case starts without anything left from
// Hotseat.
TEST_F(MapListTest, HomeButtonsChooseTheKindAndATapStartsThatMatchOnThatMap) {
    const struct {
        const char* button;
        Match::Types kind;
        size_t map;
    } cases[] = {
        {"btnHotseat", Match::Types::Hotseat, 2},
        {"btnAI", Match::Types::AI, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        scene.interface.views->ShowView(&homeView());
        Frames(1);
        engine::Button* button = std::string(c.button) == "btnAI" ? homeView().btnAI : homeView().btnHotseat;
        Tap(button->gameObject());
        ASSERT_EQ(CurrentView(), &list());
        EXPECT_EQ(scene.match->Type(), c.kind) << "the kind is set before the list shows";

        std::vector<Match::Types> created;
        // Subscribed after the home button's tap, so created holds only what the tap on the item
        // sets off. The handler refers to this round's vector and must be gone before the vector
        // is.
        const auto id = scene.match->OnMatchCreated.Subscribe([&](Match::Types kind) { created.push_back(kind); });
        Tap(list().Items()[c.map]->gameObject());
        EXPECT_EQ(created, std::vector<Match::Types>{c.kind});
        EXPECT_EQ(scene.maps->Map(), &scene.maps->Maps()[c.map]);
        EXPECT_EQ(scene.board->Map(), &scene.maps->Maps()[c.map]);
        EXPECT_FALSE(scene.match->IsEnded());
        scene.match->OnMatchCreated.Unsubscribe(id);
        scene.match->Cancel();
        Frames(1);
    }
}

// Tap runs one frame after the press and one after the release, so the new view can be read at
// once.
TEST_F(MapListTest, BackButtonReturnsHome) {
    Tap(homeView().btnHotseat->gameObject());
    ASSERT_EQ(CurrentView(), &list());
    Tap(list().btnBack->gameObject());
    EXPECT_EQ(CurrentView(), &homeView());
}

}  // namespace
}  // namespace Tessil::Testing
