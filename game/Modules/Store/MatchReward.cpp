/*
 * Decides from a match's kind and ending whether coins are asked for and how many are shown; a
 * cancelled win still counts as a win.
 */
#include "Modules/Store/MatchReward.h"

namespace Tessil::Modules::Store {

bool AsksMatchReward(Match::Types kind, bool won, bool wasCanceled) {
    if (kind != Match::Types::AI && kind != Match::Types::Online) return false;
    return won || !wasCanceled;
}

int ShownMatchReward(const RewardAmounts& amounts, Match::Types kind, bool won, bool wasCanceled) {
    if (won) return amounts.win;
    if (wasCanceled) return 0;
    return kind == Match::Types::Online ? amounts.lose : amounts.loseAi;
}

}  // namespace Tessil::Modules::Store
