#pragma once
// The dialogs of the social-network link on the game's canvas: the network's
// sign-in (name, password, Sign in, Create account, Cancel) and the desktop's
// share sheet (the picture and the text, Copy, Save, Close). Laid out by the
// builders of their rows (Scene/Screens.h).
namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct ScreenContext;

void BuildSocialSignInDialog(const ScreenContext& context, UI::View& view);
void BuildShareDialog(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
