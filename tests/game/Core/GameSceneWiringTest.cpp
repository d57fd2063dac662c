// The whole game scene: every reference the injector fills finds its object, and every
// screen and dialog of the table is where the navigation looks for it.
#include <string>

#include "game/Match/GameFixture.h"
#include "Modules/UI/ModuleView.h"
#include "Scene/Screens.h"
#include "UI/View.h"

namespace Tessil::Testing {
namespace {

using GameSceneWiring = GameFixture;

TEST_F(GameSceneWiring, LeavesNoInjectedFieldEmpty) {
    for (const std::string& line : errors) EXPECT_NE(line.rfind("[Injection] ", 0), 0u) << line;
}

TEST_F(GameSceneWiring, EveryScreenOfTheTableIsOneViewTheNavigationFinds) {
    for (const Scene::ScreenRow& row : Scene::Screens()) {
        SCOPED_TRACE(row.info.name);
        int objects = 0;
        for (UI::View* view : engine->FindObjectsOfType<UI::View>()) objects += typeid(*view) == *row.info.type;
        EXPECT_EQ(objects, 1);
        EXPECT_EQ(scene.interface.Find(*row.info.type), scene.interface.views->GetViewByType(*row.info.type));
    }
}

}  // namespace
}  // namespace Tessil::Testing
