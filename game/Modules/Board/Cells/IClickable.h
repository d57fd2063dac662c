#pragma once
// Anything the pointer input may click on the board.
#include <functional>

#include "engine/Core/Event.h"

namespace Tessil::Modules::Board::Cells {

class IClickable {
public:
    virtual ~IClickable() = default;
    // The handler lasts as long as its owner.
    virtual void SubscribeViewClick(std::function<void()> handler, const engine::Lifetime& owner) = 0;
    virtual void Click() = 0;
};

}  // namespace Tessil::Modules::Board::Cells
