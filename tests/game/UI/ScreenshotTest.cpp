// Headless renders of the message box, a notice and the context menu, saved
// to ui-out/ for a look, with a few pixels checked: the dim darkens what is
// behind a dialog, and each component is drawn where it should be.
#include <filesystem>
#include <string>

#include "engine/Render/Image.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/Button.h"
#include "engine/UI/UIImage.h"
#include "game/UI/InterfaceFixture.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/Console/ConsoleMessage.h"
#include "UI/Views/Console/ViewConsole.h"
#include "UI/Views/ViewContextMenu.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

using UI::Views::ContextMenu::Item;

class ScreenshotTest : public InterfaceFixture {
protected:
    // SetUp calls this once the window and the other services exist and before it creates any
    // scene object.
    void AddServices() override { engine->Get<engine::Renderer>(); }
    // A backdrop like the game's, so the dim layer has something to darken.
    void AddToScene() override {
        auto& back = engine->CreateObject("Backdrop", canvas);
        back.AddComponent<engine::RectTransform>().Stretch();
        // The loop below then moves each other child to the end in turn, which leaves the backdrop
        // first and keeps the order of the rest. It walks a copy of the list, because the moves
        // reorder the list itself.
        back.SetAsLastSibling();
        auto& image = back.AddComponent<engine::UIImage>();
        image.color = {0.6f, 0.7f, 0.8f, 1};
        image.raycastTarget = false;
        // Behind everything of the interface.
        for (engine::GameObject* child : std::vector<engine::GameObject*>(canvas->children()))
            if (child != &back) child->SetAsLastSibling();
    }
    // Writes the file and captures the window with no frame in between, so the file and the
    // returned picture show the same state. A failed write is reported without ending the test,
    // and a failed capture gives an empty image.
    engine::Image Save(const std::string& name) {
        std::filesystem::create_directories("ui-out");
        const std::string path = "ui-out/" + name;
        auto& window = engine->Get<engine::Window>();
        EXPECT_TRUE(window.SaveScreenshot(path));
        auto image = window.Capture();
        return image ? *image : engine::Image();
    }
    // The mean of red, green and blue. The message box test compares two of these as a ratio: a
    // brightness of 180 before the dialog has to fall below 126.
    static float Brightness(const engine::Image& image, int x, int y) {
        const engine::Pixel p = image.at(x, y);
        return (p.r + p.g + p.b) / 3.0f;
    }
};

TEST_F(ScreenshotTest, MessageBox) {
    const float before = Brightness(Save("home.png"), 20, 20);
    ui.dialogCustom->Show("Are you sure?", "Leave the game?", nullptr, [] {}, [] {});
    Wait(0.5);
    const engine::Image shot = Save("message_box.png");
    EXPECT_LT(Brightness(shot, 20, 20), before * 0.7f) << "the dim layer darkens the screen behind";
    const engine::Rect panel = ui.dialogCustom->content->ScreenRect();
    // 270 and 480 are the middle of the 540x960 canvas.
    EXPECT_NEAR(panel.x + panel.width / 2, 270, 1) << "centred";
    EXPECT_NEAR(panel.y + panel.height / 2, 480, 1);
    EXPECT_GE(ui.dialogCustom->btnOk->gameObject().GetComponent<engine::RectTransform>()->size().y, 120);
}

TEST_F(ScreenshotTest, Notices) {
    ui.popup->Show("Not enough coins", 0.25f, 2.5f, 1);
    Wait(0.2);
    ui.popup->Show("Copied to the clipboard", 0.25f, 2.5f, 1);
    // By now the first notice is 0.8 s old and the second 0.6 s. Both must still be up, so a new
    // notice joins the earlier one and does not replace it.
    Wait(0.6);
    Save("notices.png");
    EXPECT_EQ(ui.popup->ItemsVisible(), 2);
}

TEST_F(ScreenshotTest, ContextMenu) {
    ui.contextMenu->Show({270, 420}, 55,
                         {Item{"Profile", 130, true, {}}, Item{"Add friend", 130, false, {}},
                          Item{"Report", 130, true, {}}});
    Wait(0.5);
    Save("context_menu.png");
    const engine::Rect menu = ui.contextMenu->Content->ScreenRect();
    // Three items of 130 make 390, and half of that is 195 on the screen.
    EXPECT_NEAR(menu.height, 3 * 130 * 0.5f, 1);
}

class ConsoleScreenshotTest : public ScreenshotTest {
protected:
    // An override and not a step of the test, because SetUp reads the flag while it builds the
    // interface, before the test body runs.
    bool DevelopmentBuild() const override { return true; }
};

TEST_F(ConsoleScreenshotTest, ConsoleWithAnExpandedEntry) {
    // Logged before the console is shown, so it must have entries for messages that came while it
    // was closed.
    engine->log().Info("Match: created on 01_Classic");
    engine->log().Warning("Audio: silent (no device); plays are still announced");
    engine->log().Error("[Store] the purchase failed");
    ui.viewConsole->Show();
    // Items() runs from oldest to newest, so back() is the latest entry although the panel shows
    // it at the top.
    ui.viewConsole->Items().back()->Toggle();
    Frames(2);
    Save("console.png");
    // Newest first, from the top of the panel down.
    const auto& items = ui.viewConsole->Items();
    const float newestTop = items.back()->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().y;
    const float oldestTop = items.front()->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().y;
    // Screen y grows downwards, so the smaller value is the higher entry.
    EXPECT_LT(newestTop, oldestTop);
}

}  // namespace
}  // namespace Tessil::Testing
