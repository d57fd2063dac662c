#pragma once
// The game's table of screens and dialogs, one row each: what the navigation
// knows of it (UI::ScreenInfo), how its object gets its view, the builder
// that lays it out and the icon of its tab. BuildInterface makes every row's
// object (screens in the screen container, dialogs in the dialog container),
// the tab bar from the rows with a tab, and gives the navigation modules the
// rows; BuildScreens then lays out every row that has a builder.
//
// Adding a screen or a dialog: its class, its builder function and one row.
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"
#include "UI/ScreenInfo.h"

namespace Tessil::Art {
struct UiIcons;
}

namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct InterfaceScene;

// What a builder may reach: the engine and the navigation's objects (every row's view exists by then).
struct ScreenContext {
    engine::Engine& engine;
    const InterfaceScene& ui;
};

struct ScreenRow {
    UI::ScreenInfo info;
    UI::View& (*add)(engine::GameObject& object);        // puts the view's component on its object
    void (*build)(const ScreenContext&, UI::View&);      // lays it out; null: a screen still to come, left bare
    engine::SpritePtr Art::UiIcons::*tabIcon = nullptr;  // the icon of its tab, when info.tab is set
    bool withInterface = false;  // laid out by BuildInterface itself: the message box every part of the game uses
};

// In the order the back key tries them (the message box first); screens and tabs keep this order too.
const std::vector<ScreenRow>& Screens();
UI::ScreenTable ScreenInfos();

// Lays out every row that has a builder and was not laid out with the interface. After BuildInterface.
void BuildScreens(engine::Engine& engine, const InterfaceScene& ui);

}  // namespace Tessil::Scene
