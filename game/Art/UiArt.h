#pragma once
// The user interface's art kit, drawn once at start-up with engine::Painter
// in the board's palette: 9-sliced widget sprites, white icon glyphs,
// avatars, emote faces, the winner's ribbons, the home title's letters,
// language badges, and the clips that animate emotes and titles.
//
// Every UI sprite is 100 pixels a unit, so one sprite pixel is one unit of
// the 1080x1920 canvas. Sliced sprites carry their 9-slice `border`; sprites
// meant for UIImage::Type::Simple (icons, knobs, faces) have none.
//
// What it deliberately does not do: text (labels come from engine::Fonts at
// the size they are shown), national flags, the board's own cells and
// bacteria (BoardArt.h), the sleep z's (BacteriumClips.h).
#include <array>
#include <memory>

#include "engine/Anim/AnimData.h"
#include "engine/Render/Sprite.h"

namespace Tessil::Modules::Maps {
class Map;
}

namespace Tessil::Art {

using engine::SpritePtr;
using ClipsPtr = std::shared_ptr<const engine::AnimData>;

struct UiIcons {
    // White glyphs on a transparent 96 x 96 square, tinted by the image that shows them.
    SpritePtr home, pause, play, restart, settings, soundOn, soundOff, musicOn, musicOff, language, mail, back, close,
        check, copy, trophy, coin, chat, friends, store, star, board, tutorial;
};

struct UiArt {
    // ---- 9-sliced widgets
    SpritePtr buttonPrimary;    // green
    SpritePtr buttonSecondary;  // blue
    SpritePtr buttonDanger;     // red
    SpritePtr buttonNeutral;    // white face, grey lip
    SpritePtr buttonRound;      // blue disc; stretches into a pill
    SpritePtr panel;            // white rounded dialog with its soft shadow inside the image
    SpritePtr dim;              // translucent dark: stretch over the screen behind dialogs
    SpritePtr popupPill;        // dark floating notice
    SpritePtr tabBar, tabHighlight;
    SpritePtr progressFrame, progressFill;
    SpritePtr toggleOn, toggleOff;  // tracks
    SpritePtr toggleKnob;           // simple, rides on either track
    SpritePtr sliderTrack, sliderFill;  // the fill is grey: tint it with the colour it shows
    SpritePtr sliderHandle;         // simple
    SpritePtr inputField;
    SpritePtr listItem;

    UiIcons icons;

    // ---- people: 256 x 256 round pictures
    SpritePtr avatarDefault, avatarBot;

    // ---- emotes: 160 x 160 faces indexed by the Emote value (Hello = 0 ... Oops = 9)
    std::array<SpritePtr, 10> emotes;
    // One clip per emote, named as the emote ("Hello", ..., "Oops"): pops in, plays, fades out.
    // The root object carries the face's sprite.
    ClipsPtr emoteClips;

    // ---- the winner's title: a banner with folded ends, sliced so it stretches under any text
    SpritePtr ribbonBlue, ribbonRed;
    SpritePtr confetti;  // a white paper strip for falling ribbons, tinted per winner
    // "win-blue" and "win-red" move bone "Ribbon" (the banner) and bone "Title" (its text label).
    ClipsPtr winnerTitleClips;

    // ---- the home title: "BACTERIA", one bubbly sprite per letter, bones "L0".."L7" left to right,
    // and each letter's white rim with its shadow, bones "R0".."R7", drawn behind all the letters.
    // A letter and its rim share size and pivot (170 px tall, pivot on the baseline); the widths
    // differ (I is narrow).
    std::array<SpritePtr, 8> titleLetters;
    std::array<SpritePtr, 8> titleRims;
    // "idle" (looping wave), "Squeeze" (one squash) and "SqueezeRage" (a harder, shaking squash).
    ClipsPtr titleClips;

    // ---- the tutorial hints' pictures, 192 px square, in hint order: the two sides, a selected
    // bacterium with its copy (green) and jump (gold) targets, a copy, a jump, a takeover, a won board
    std::array<SpritePtr, 6> hints;

    // ---- languages in the language table's order: eng, rus, deu, dut, esp, fra, ita, jpn, chn; 128 px badges
    std::array<SpritePtr, 9> languages;
};

// Drawn on first use and kept for the rest of the run (the images never change afterwards).
const UiArt& DrawUiArt();
// A fresh drawing of the whole kit every call: for measuring and for contact sheets.
UiArt PaintUiArt();

// A picture of a map for the map list, drawn from its own cells: squares or hexagons in
// miniature, bricks, holes left open and the Blue and Red starting pieces, fitted into
// kMapIconSize pixels square on a dark rounded plate. A map without cells gives the plate alone.
constexpr int kMapIconSize = 270;
SpritePtr DrawMapIcon(const Modules::Maps::Map& map);

}  // namespace Tessil::Art
