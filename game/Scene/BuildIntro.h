#pragma once
// The intro scene: the backdrop, the title, the loading bar with its
// percentage and the full-screen fade, run by an Intro component.
#include "engine/Core/Engine.h"

namespace Tessil {
class Intro;
}

namespace Tessil::Scene {

Intro& BuildIntro(engine::Engine& engine);

}  // namespace Tessil::Scene
