#include "Modules/Board/Cells/View.h"

namespace Tessil::Modules::Board::Cells {

void View::SetSprite(engine::SpritePtr sprite) {
    if (renderer) renderer->sprite = std::move(sprite);
}

const engine::SpritePtr& View::Sprite() const {
    static const engine::SpritePtr none;
    return renderer ? renderer->sprite : none;
}

void View::Click() {
    OnViewClick.Raise();
    auto& shared = engine().Get<CellViewsShared>();
    if (shared.scaling && shared.scaling->IsPlaying()) return;
    engine::GameObject& object = gameObject();
    // The punch dies with the object; its completion puts the scale back and frees the slot.
    shared.scaling = engine::DOPunchScale(object, {-0.1f, -0.1f, 0}, 0.2f, 1, 1);
    shared.scaling->OnComplete([&object, &shared] {
        object.localScale = engine::Vec3::One();
        shared.scaling.reset();
    });
}

}  // namespace Tessil::Modules::Board::Cells
