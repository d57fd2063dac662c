/*
 * Sizes the hat from the icon's current width each time it is called, so a resized icon needs
 * another call. Without a hat the image is switched off and its rect left alone.
 */
#include "UI/HatSeat.h"

#include "engine/Core/GameObject.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"

namespace Tessil::UI {

void SeatHat(engine::UIImage& imgHat, const engine::SpritePtr& hat, engine::Vec2 offset) {
    imgHat.SetEnabled(hat != nullptr);
    imgHat.sprite = hat;
    if (!hat) return;
    auto* rect = imgHat.gameObject().GetComponent<engine::RectTransform>();
    const engine::GameObject* icon = imgHat.gameObject().parent();
    const auto* iconRect = icon ? icon->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !iconRect) return;
    const float width = iconRect->size().x;
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->pivot = {0.5f, 0.5f};
    // The pictures share the icon's frame: as wide as the icon, as tall as its aspect says.
    const float height = hat->image && hat->image->width() > 0
                             ? width * static_cast<float>(hat->image->height()) / static_cast<float>(hat->image->width())
                             : width;
    rect->sizeDelta = {width, height};
    // The offset scales with the width on both axes.
    rect->anchoredPosition = offset * width;
}

}  // namespace Tessil::UI
