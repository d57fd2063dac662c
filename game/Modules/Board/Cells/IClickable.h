#pragma once
// Anything the pointer input may click on the board.
#include <functional>

#include "engine/Core/Event.h"

namespace Tessil::Modules::Board::Cells {

class IClickable {
public:
    virtual ~IClickable() = default;
    virtual engine::SubscriptionId SubscribeViewClick(std::function<void()> handler) = 0;
    virtual void UnsubscribeViewClick(engine::SubscriptionId id) = 0;
    virtual void Click() = 0;
};

}  // namespace Tessil::Modules::Board::Cells
