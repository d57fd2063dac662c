#pragma once
// One piece on the board. Its owner never changes: a bacterium that is taken
// over is replaced by a new one of the other side. Every living bacterium
// hears every cell click and reacts only to a click on its own cell.
#include <memory>

#include "engine/Core/Engine.h"
#include "Modules/Bacteria/View.h"
#include "Modules/Board/Cells/Cell.h"
#include "Modules/Match/Player.h"

namespace Tessil::Modules {
class ModuleMatch;
}

namespace Tessil::Modules::Bacteria {

class Bacterium;

// The game-wide selection event: (bacterium, selected).
struct BacteriumEvents final : engine::Service {
    explicit BacteriumEvents(engine::Engine&) {}
    engine::Event<std::shared_ptr<Bacterium>, bool> OnSelectChange;
};

class Bacterium : public std::enable_shared_from_this<Bacterium> {
public:
    using Cell = Board::Cells::Cell;

    Bacterium(engine::Engine& engine, Player::Types owner, Bacteria::View* view, ModuleMatch* match);
    ~Bacterium();
    Bacterium(const Bacterium&) = delete;
    Bacterium& operator=(const Bacterium&) = delete;

    Player::Types Owner() const { return owner_; }
    Cell* GetCell() const { return cell_; }
    Bacteria::View* View() const { return view_; }
    bool IsAlive() const { return isAlive_; }
    bool IsSelected() const { return isSelected_; }
    bool IsAwake() const { return isAwake_; }
    void SetIsAwake(bool awake);

    // Subscribes to cell clicks, turns and restarts; Dispose undoes all three, and so does the
    // destructor, through the lifetime the subscriptions are owned by.
    void Subscribe();
    void Dispose();
    const engine::Lifetime& lifetime() const { return lifetime_; }
    void Kill() { isAlive_ = false; }
    void ForgetView() { view_ = nullptr; }

    void Select(Cell* cell, bool selected);
    // Coarse pre-check: cell is empty, playable and within 2 in X or within 2 in Y.
    bool CanReach(const Cell* cell) const;
    void SetPositionAtCell(Cell* cell);
    void SetCell(Cell* cell) { cell_ = cell; }

    static engine::Event<std::shared_ptr<Bacterium>, bool>& OnSelectChange(engine::Engine& engine) {
        return engine.Get<BacteriumEvents>().OnSelectChange;
    }

private:
    engine::Engine& engine_;
    Player::Types owner_;
    Bacteria::View* view_;
    ModuleMatch* match_;
    Cell* cell_ = nullptr;
    bool isAlive_ = true;
    bool isSelected_ = false;
    bool isAwake_ = false;
    bool subscribed_ = false;
    engine::Lifetime lifetime_;
};

}  // namespace Tessil::Modules::Bacteria
