#include "UI/PlayerInfo.h"

#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"

namespace Tessil::UI {

void PlayerInfo::SetIcon(const engine::SpritePtr& icon) {
    if (imgIcon) imgIcon->sprite = icon;
}

void PlayerInfo::SetHat(const engine::SpritePtr& hat, engine::Vec2 position) {
    if (!imgHat) return;
    imgHat->SetEnabled(hat != nullptr);
    if (!hat) return;
    imgHat->sprite = hat;
    imgHat->SetNativeSize();
    if (auto* rect = imgHat->gameObject().GetComponent<engine::RectTransform>()) rect->anchoredPosition = position;
}

}  // namespace Tessil::UI
