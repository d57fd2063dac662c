#pragma once
// The on-screen object of one cell: its sprite, its collider (on the same
// object) and the click feedback. At most one cell punches at a time; every
// click still reaches the game.
#include "engine/Core/Engine.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Tween/Tween.h"
#include "Modules/Board/Cells/IClickable.h"

namespace Tessil::Modules::Board::Cells {

class View : public engine::Component, public IClickable {
public:
    engine::SpriteRenderer* renderer = nullptr;
    engine::Event<> OnViewClick;

    void SetSprite(engine::SpritePtr sprite);
    const engine::SpritePtr& Sprite() const;

    void SubscribeViewClick(std::function<void()> handler, const engine::Lifetime& owner) override {
        OnViewClick.Subscribe(std::move(handler), owner);
    }
    // Raises OnViewClick first, then plays the shared punch unless one is running.
    void Click() override;
};

// State shared by all cell views of one game: the one punch that may run.
struct CellViewsShared final : engine::Service {
    explicit CellViewsShared(engine::Engine&) {}
    engine::TweenPtr scaling;
};

}  // namespace Tessil::Modules::Board::Cells
