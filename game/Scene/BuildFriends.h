#pragma once
// The friends screen's layout: the title, the list of invitations, friends
// and requests (one template per kind of line), the hint of an empty list,
// and the buttons that connect the social network and invite friends.
#include "Scene/Screens.h"

namespace Tessil::Scene {

void BuildFriendsScreen(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
