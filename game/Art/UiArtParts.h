#pragma once
// The families of the UI kit, one file each, put together by UiArt.cpp.
// Internal to game/Art: screens use UiArt.h.
#include "Art/UiArt.h"

namespace Tessil::Art {

void DrawWidgets(UiArt& art);                      // UiWidgets.cpp
UiIcons DrawIcons();                               // UiIcons.cpp
void DrawAvatars(UiArt& art);                      // Avatars.cpp
std::array<SpritePtr, 10> DrawEmoteFaces();        // EmoteFaces.cpp
void DrawTitleArt(UiArt& art);                     // TitleArt.cpp: ribbons, confetti, title letters
std::array<SpritePtr, 9> DrawLanguageBadges();     // LanguageBadges.cpp
std::array<SpritePtr, 6> DrawHintPictures();       // HintPictures.cpp

}  // namespace Tessil::Art
