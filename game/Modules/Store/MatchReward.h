#pragma once
// Which ends of a match ask the back-end for a coin reward, and how many
// coins the game-over screen then shows. The shown amount comes from the
// stored amounts the title data announced, not from the server's answer:
// the answer carries the new balance, and the two agree as long as the
// operators keep title data and server rules the same.
#include "Modules/Match/Match.h"

namespace Tessil::Modules::Store {

struct RewardAmounts {
    int win = 40;
    int lose = 25;    // a lost online match
    int loseAi = 5;   // a lost match against the computer
};

// Two players on one device and the tutorial earn nothing: the server pays only for matches
// against the computer and paid online ones, so asking would only fetch a refusal. A cancelled
// match pays only the side that won it.
bool AsksMatchReward(Match::Types kind, bool won, bool wasCanceled);

// The coins shown for a match whose reward was paid.
int ShownMatchReward(const RewardAmounts& amounts, Match::Types kind, bool won, bool wasCanceled);

}  // namespace Tessil::Modules::Store
