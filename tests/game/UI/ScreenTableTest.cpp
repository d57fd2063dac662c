// The table of screens and dialogs is what the scene and the navigation read:
// each row's object, its lobby flag, its tab and whether it puts the tab bar away.
#include <string>

#include "engine/UI/RectTransform.h"
#include "engine/UI/Toggle.h"
#include "game/UI/InterfaceFixture.h"
#include "Scene/Screens.h"
#include "UI/Tab.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::Testing {
namespace {

class ScreenTableTest : public InterfaceFixture {
protected:
    // The tests look up the tab of each row that names one, so the tabs of coming screens are
    // wanted too.
    bool TabsOfComingScreens() const override { return true; }
    // Searches only the direct children of the bar, by object name, and gives null when none has
    // it.
    UI::Tab* TabNamed(const std::string& name) {
        for (engine::GameObject* child : ui.ui->tabs->gameObject().children())
            if (child->name == name) return child->GetComponent<UI::Tab>();
        return nullptr;
    }
};

TEST_F(ScreenTableTest, EveryRowHasItsObjectInItsContainer) {
    for (const Scene::ScreenRow& row : Scene::Screens()) {
        SCOPED_TRACE(row.info.name);
        // Found by type and then checked by name, so a row that pairs one screen's type with
        // another's name fails.
        UI::View* view = ui.Find(*row.info.type);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Name(), row.info.name);
        engine::GameObject& container = row.info.dialog ? ui.dialogs->gameObject() : ui.views->gameObject();
        EXPECT_EQ(view->gameObject().parent(), &container);
        if (row.info.tab) {
            UI::Tab* tab = TabNamed(row.info.tab);
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->view, view);
        }
    }
}

TEST_F(ScreenTableTest, EachScreenIsLobbyTabbedAndBarredAsItsRowSays) {
    for (const Scene::ScreenRow& row : Scene::Screens()) {
        if (row.info.dialog) continue;
        SCOPED_TRACE(row.info.name);
        views().ShowView(ui.home);
        // Half a second lets the bar finish sliding in, so that a bar out of sight after the next
        // ShowView was put there by that call and not by an earlier row.
        Wait(0.5);
        views().ShowView(ui.Find(*row.info.type));
        EXPECT_EQ(views().IsInLobby(), row.info.lobby);
        if (row.info.hidesTabs) {
            // Read with no frame in between: the bar must be lower by its whole height at once,
            // without a slide.
            EXPECT_FLOAT_EQ(ui.ui->tabs->anchoredPosition.y, -ui.ui->tabs->size().y);
        }
        if (row.info.tab) {
            EXPECT_TRUE(TabNamed(row.info.tab)->Toggle->isOn());
        }
    }
}

}  // namespace
}  // namespace Tessil::Testing
