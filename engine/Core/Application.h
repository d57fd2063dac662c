#pragma once
// What the running application says about itself: its store identifier and
// its version, as the build sets them.
#ifndef BACTERIA_APP_VERSION
#define BACTERIA_APP_VERSION "1.0.0"
#endif

namespace engine::Application {

inline constexpr const char* kIdentifier = "game.bacteria";
inline constexpr const char* kVersion = BACTERIA_APP_VERSION;

}  // namespace engine::Application
