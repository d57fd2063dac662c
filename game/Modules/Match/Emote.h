#pragma once
// The emotes a player can send during a match. Values below Emote::GoodLuck
// are animated faces; the rest are short text bubbles. An emote's name is
// its animation, its text id and (for the faces) its sound.
#include <array>
#include <span>
#include <string_view>

#include "Utils/EnumNames.h"

namespace Tessil {

enum class Emote { Hello = 0, Laugh = 1, Cry = 2, Angry = 3, Think = 4, ThumbsUp = 5, GoodLuck = 6, Thanks = 7, Wow = 8, Oops = 9 };

constexpr int kEmoteCount = 10;
constexpr bool IsTextEmote(Emote emote) { return static_cast<int>(emote) >= static_cast<int>(Emote::GoodLuck); }

constexpr std::array<Utils::EnumEntry<Emote>, kEmoteCount> kEmoteNames{{
    {Emote::Hello, "Hello"},
    {Emote::Laugh, "Laugh"},
    {Emote::Cry, "Cry"},
    {Emote::Angry, "Angry"},
    {Emote::Think, "Think"},
    {Emote::ThumbsUp, "ThumbsUp"},
    {Emote::GoodLuck, "GoodLuck"},
    {Emote::Thanks, "Thanks"},
    {Emote::Wow, "Wow"},
    {Emote::Oops, "Oops"},
}};
constexpr std::span<const Utils::EnumEntry<Emote>> EnumEntries(Emote) { return kEmoteNames; }

}  // namespace Tessil
