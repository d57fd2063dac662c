#pragma once
// One JSON line that tells what the match and the screen look like, for scripts and tests.
#include <string>

#include <nlohmann/json.hpp>

#include "Scene/GameScene.h"

namespace Tessil::App {

// The state line as its JSON object, and as one line of text.
nlohmann::json StateOf(const Scene::GameScene& scene);
std::string DescribeState(const Scene::GameScene& scene);
// The current screen's name; "Intro" while the game scene loads, empty between screens.
std::string CurrentScreen(const Scene::GameScene& scene);

}  // namespace Tessil::App
