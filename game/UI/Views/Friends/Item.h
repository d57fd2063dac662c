#pragma once
// A line of the friends screen as data: whose it is and what it shows.
#include <string>

namespace Tessil::UI::Views::Friends {

class ItemView;

struct Item {
    std::string PlayerID;
    std::string Nickname;
    ItemView* View = nullptr;
};

// The kinds of line, each made by its own template.
enum class LineKind { Friend, RequestReceived, RequestSent, InviteReceived, InviteSent };

}  // namespace Tessil::UI::Views::Friends
