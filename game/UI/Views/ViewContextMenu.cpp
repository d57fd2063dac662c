/*
 * Builds a menu from a list of entries, moves its panel to a screen height and scales it in. Show
 * rebuilds the entries first, then places the panel, then uses Close to reset scale, tween and hit
 * area before opening. Entry taps and taps beside the menu both end in Hide.
 */
#include "UI/Views/ViewContextMenu.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "UI/Views/ContextMenu/ItemView.h"

namespace Tessil::UI::Views {

void ViewContextMenu::Awake() {
    View::Awake();
    if (btnMenuHideHitbox) Extensions::SetClickAction(*btnMenuHideHitbox, [this] { Hide(); });
    // No menu is open yet, so touches must pass through to the screen below.
    SetHitboxActive(false);
}

void ViewContextMenu::Show(engine::Vec2 position, float offset, const std::vector<ContextMenu::Item>& data) {
    View::Show();
    SetContext(data);
    if (Content) {
        // Move the panel's pivot to the screen height of `position` (y grows downwards on screen,
        // upwards in canvas units), keep its horizontal place, then raise it by `offset`.
        const engine::UIFrame frame = Content->Frame();
        const float pivotScreenY = frame.toScreen.Apply({0, 0}).y;
        const float scale = frame.canvasScale > 0 ? frame.canvasScale : 1;
        // The shift is relative to where the panel is now, so reopening works from any height.
        // With the pivot at screen height 800, a tap at 500, scale 2 and offset 55, the panel
        // rises by 300 / 2 + 55 = 205 units.
        Content->anchoredPosition.y += (pivotScreenY - position.y) / scale + offset;
    }
    // Brings the panel to scale 0 and ends a tween left from an earlier opening; the hit area it
    // turns off is turned on again next.
    Close();
    SetHitboxActive(true);
    if (!Content) return;
    scaleTween_ = engine::DOScale(Content->gameObject(), 1.0f, fadeTime)->SetEase(engine::Ease::OutBack);
}

void ViewContextMenu::SetContext(const std::vector<ContextMenu::Item>& data) {
    // Old entries go here and not in Hide, so an entry whose tap closes the menu still exists
    // while its action finishes.
    for (auto it = items.rbegin(); it != items.rend(); ++it) engine().Destroy(&(*it)->gameObject());
    items.clear();
    if (!Content || !makeItem) return;
    float top = 0;
    for (const ContextMenu::Item& item : data) {
        ContextMenu::ItemView* view = makeItem(Content->gameObject());
        // An entry that could not be made takes no height and leaves no gap.
        if (!view) continue;
        view->gameObject().SetActive(true);
        view->SetData(item.Label, item.Height, item.Enabled, [this, onClick = item.OnClick] {
            if (onClick) onClick();
            HideImmediately();
        });
        // Stacked from the panel's top edge down.
        if (auto* rect = view->gameObject().GetComponent<engine::RectTransform>()) {
            // Anchored to both sides with a width delta of 0, the entry is as wide as the panel.
            // Two entries of 150 sit at 0 and -150, and the panel becomes 300 tall.
            rect->SetAnchors({0, 1}, {1, 1});
            rect->pivot = {0.5f, 1};
            rect->anchoredPosition = {0, -top};
            rect->sizeDelta = {0, item.Height};
        }
        top += item.Height;
        items.push_back(view);
    }
    Content->sizeDelta.y = top;
}

void ViewContextMenu::SetHitboxActive(bool on) {
    if (!btnMenuHideHitbox) return;
    // The hit area's object stays active; only its image stops or starts catching touches.
    if (auto* image = btnMenuHideHitbox->gameObject().GetComponent<engine::UIImage>()) image->raycastTarget = on;
}

void ViewContextMenu::Close() {
    SetHitboxActive(false);
    // A tween still running would scale the panel up again after it is set to 0 below.
    if (scaleTween_) scaleTween_->Kill();
    scaleTween_.reset();
    if (Content) Content->gameObject().localScale = {0, 0, 1};
}

void ViewContextMenu::Hide() {
    Close();
    View::Hide();
}

void ViewContextMenu::HideImmediately() { Hide(); }

}  // namespace Tessil::UI::Views
