#pragma once
// A small menu of labelled actions that opens at a given height over the
// screen (the chat and friends screens use it). Its entries are rebuilt on
// every Show; a tap on an entry runs the entry's action and closes the menu
// at once. Behind the menu a full-screen hit area catches touches while it
// is open; a tap there closes the menu.
//
// Entries are stacked top down in Content, each as tall as it asks, and
// Content takes their total height: the engine has no list layout yet.
// Entries are made by makeItem: the engine does not clone objects.
#include <functional>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Tween/Tween.h"
#include "UI/View.h"
#include "UI/Views/ContextMenu/Item.h"

namespace engine {
class Button;
class RectTransform;
class UIImage;
}

namespace Tessil::UI::Views {

namespace ContextMenu {
class ItemView;
}

class ViewContextMenu : public View {
public:
    // Scene settings.
    float fadeTime = 0.2f;                       // seconds of the menu's scale-in
    std::function<ContextMenu::ItemView*(engine::GameObject& parent)> makeItem;
    engine::RectTransform* Content = nullptr;    // the menu panel, parent of the entries
    engine::Button* btnMenuHideHitbox = nullptr; // full-screen hit area behind the menu

    const std::vector<ContextMenu::ItemView*>& Items() const { return items; }

    // Opens the menu with `data` at the height of `position` (a screen point, logical pixels),
    // raised by `offset` canvas units.
    void Show(engine::Vec2 position, float offset, const std::vector<ContextMenu::Item>& data);
    void Show() override { View::Show(); }
    void Hide() override;
    void HideImmediately();

protected:
    void Awake() override;

private:
    void SetContext(const std::vector<ContextMenu::Item>& data);
    void SetHitboxActive(bool on);
    void Close();

    std::vector<ContextMenu::ItemView*> items;
    engine::TweenPtr scaleTween_;
};

}  // namespace Tessil::UI::Views
