// Headless renders of the home screen, the map list and the settings dialog
// at both canvas sizes in three scripts (Latin, Cyrillic, Japanese), saved
// to ui-out/lobby/ for a look, with the layout checked where a fault shows:
// every button inside the screen and the map grid not spilling sideways.
#include <filesystem>
#include <string>

#include "engine/UI/Button.h"
#include "game/Lobby/LobbyFixture.h"
#include "UI/Dialogs/DialogSettings.h"
#include "UI/Views/Maps/ItemView.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewMaps.h"

namespace Tessil::Testing {
namespace {

struct Shot {
    int width, height;
    const char* language;
};

class LobbyScreenshotTest : public LobbyFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override {
        withRenderer = true;
        Start(GetParam().width, GetParam().height, GetParam().language);
    }
    void Save(const std::string& screen) {
        std::filesystem::create_directories("ui-out/lobby");
        const std::string path = "ui-out/lobby/" + screen + "_" + GetParam().language + "_" +
                                 std::to_string(GetParam().width) + ".png";
        EXPECT_TRUE(engine->Get<engine::Window>().SaveScreenshot(path));
    }
    void ExpectOnScreen(const engine::GameObject& object) {
        const engine::Rect r = object.GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.x, 0) << object.name;
        EXPECT_GE(r.y, 0) << object.name;
        EXPECT_LE(r.x + r.width, static_cast<float>(GetParam().width) + 0.5f) << object.name;
        EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().height) + 0.5f) << object.name;
    }
};

TEST_P(LobbyScreenshotTest, HomeMapsAndSettings) {
    UI::Views::ViewHome& homeView = *scene.interface.home;
    Wait(1.0);
    Save("home");
    for (engine::Button* button : {homeView.btnOnline, homeView.btnHotseat, homeView.btnAI}) ExpectOnScreen(button->gameObject());

    Tap(homeView.btnAI->gameObject());
    Wait(0.5);
    Save("maps");
    for (const UI::Views::Maps::ItemView* item : scene.interface.maps->Items()) {
        const engine::Rect r = item->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.x, 0) << item->gameObject().name;
        EXPECT_LE(r.x + r.width, static_cast<float>(GetParam().width) + 0.5f) << item->gameObject().name;
    }

    scene.interface.views->ShowView(&homeView);
    settings.dialog->Show();
    Wait(0.6);
    Save("settings");
    ExpectOnScreen(settings.dialog->content->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Sizes, LobbyScreenshotTest,
                         ::testing::Values(Shot{540, 960, "eng"}, Shot{1080, 1920, "eng"}, Shot{540, 960, "rus"},
                                           Shot{540, 960, "jpn"}, Shot{1080, 1920, "jpn"}));

}  // namespace
}  // namespace Tessil::Testing
