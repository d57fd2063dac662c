#pragma once
// One line of the leaderboard as data: who, where, and their rank.
#include <string>

namespace Tessil::UI::Views::Leaderboard {

struct Item {
    std::string ID;         // player id
    std::string AvatarUrl;  // empty: the default icon
    int Place = 0;          // 0-based position on the leaderboard
    std::string Name;       // empty: the line keeps the name it shows
    int Rank = 0;
};

}  // namespace Tessil::UI::Views::Leaderboard
