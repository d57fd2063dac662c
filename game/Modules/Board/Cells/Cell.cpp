/*
 * Ties a board cell to its view: a click on the view is raised as the game's OnClick event with
 * this cell as its argument. The type decides at construction whether the cell starts out empty or
 * blocked.
 */
#include "Modules/Board/Cells/Cell.h"

#include "engine/Physics2D/Collider2D.h"
#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Board/Cells/View.h"

namespace Tessil::Modules::Board::Cells {

Cell::Cell(Position pos, Types type, View* view_, char16_t charCode)
    : view(view_), pos_(pos), type_(type), charCode_(charCode) {
    if (view) {
        // Stored before subscribing because the click handler dereferences it; without a view it
        // stays null and no handler exists.
        engine_ = &view->engine();
        view->SubscribeViewClick([this] { OnClick(*engine_).Raise(this); }, lifetime_);
    }
    IsEmpty = true;
    if (type_ == Types::Brick || type_ == Types::Space) {
        if (view)
            while (auto* collider = view->gameObject().GetComponent<engine::Collider2D>())
                view->gameObject().RemoveComponent(collider);
        IsEmpty = false;
    }
}

Cell::~Cell() = default;

const char* ToString(Cell::Types type) {
    switch (type) {
        case Cell::Types::Empty: return "Empty";
        case Cell::Types::Brick: return "Brick";
        case Cell::Types::Space: return "Space";
    }
    return "Empty";
}

std::string Cell::ToString() const {
    // The Cells:: prefix is needed, as the member ToString hides the free function of the same
    // name.
    return std::string(Cells::ToString(type_)) + " cell at [" + std::to_string(pos_.X) + "," + std::to_string(pos_.Y) + "]";
}

}  // namespace Tessil::Modules::Board::Cells
