#pragma once
// The rules of the game: places the starting bacteria of a map, lets the
// side to move select one of its bacteria, applies a move to an empty cell
// (a copy to a neighbour or a jump two cells away), takes over the enemies
// around the cell reached, and tells the match when the side to move has no
// move. Moves by touch, by the computer and by the online opponent all enter
// through OnEmptyCellClick, so the rules live in one place.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Core/Engine.h"
#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Board/Cells/Cell.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"

namespace Tessil::Modules {

class ModuleBoard;
class ModuleMatch;
class ModuleAudio;
class ModuleNetwork;
namespace Network {
struct MatchMessage;
}

class ModuleBacteria : public Module {
public:
    using Bacterium = Bacteria::Bacterium;
    using BacteriumPtr = std::shared_ptr<Bacterium>;
    using Cell = Board::Cells::Cell;
    using Position = Board::Cells::Position;

    ModuleBacteria();
    ~ModuleBacteria() override;

    // View templates: index 0 for Blue, 1 for Red. Each makes a bacterium view object under the parent.
    std::array<std::function<Bacteria::View*(engine::GameObject& parent)>, 2> viewRefs;

    engine::Event<> OnBacteriaInitialied;
    engine::Event<BacteriumPtr> OnBacteriumMoved;  // none when the side to move had no move
    engine::Event<Player::Types> OnOutOfMoves;
    engine::Event<Position, Position> OnMove;      // from, to; before the move is applied

    std::vector<BacteriumPtr> OfType(Player::Types side) const;
    void OnEmptyCellClick(Cell* cell);
    void ResetBacteria();
    void IsActive(bool active);
    // Ends the match (OnOutOfMoves, then OnBacteriumMoved with none) when turn has no move.
    void CheckOutOfMoves(Player::Types turn);

    // Empty before the first placement and after a reset.
    const std::vector<BacteriumPtr>& BacteriaAlive() const { return bacteriaAlive_; }
    const BacteriumPtr& SelectedBacterium() const { return selectedBacterium_; }
    bool IsMoveMade() const { return isMoveMade_; }

protected:
    void OnInit() override;
    void OnDestroy() override { ResetBacteria(); }

private:
    BacteriumPtr CreateBacteriumAtCell(Player::Types owner, Cell* cell);
    void PlaceStartingBacteria();
    void OnSelectChange(const BacteriumPtr& b, bool selected);
    void MoveForJump(const BacteriumPtr& mover, Cell* target);
    int TakeOverEnemies(Cell* cell, Player::Types turn);
    void KillBacterium(const BacteriumPtr& b);
    void PlaySound(const std::string& sound);
    // Online: the local side's selections and moves go to the other device, and its arrive here.
    bool SendsToRoom(const BacteriumPtr& b) const;
    void OnMatchMessage(const Network::MatchMessage& message);

    Injection::Inject<ModuleBoard> board;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleAudio> audio;
    Injection::Inject<ModuleNetwork> network;

    std::vector<BacteriumPtr> bacteriaAlive_;
    BacteriumPtr selectedBacterium_;
    bool isMoveMade_ = false;
    bool skipNextClickSound_ = false;
    bool replayingMove_ = false;  // a move of the other device is being applied: nothing goes back
};

}  // namespace Tessil::Modules
