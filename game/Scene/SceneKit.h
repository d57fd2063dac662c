#pragma once
// The small layout helpers every scene builder uses: place a rect on the
// 1080x1920 canvas, make a child object, show a sprite, make a label or a
// button, localize a label. The builders hold no makers of their own, so a
// label or a button looks the same on every screen unless its style says
// otherwise.
#include <string>

#include "Art/Palette.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Sprite.h"
#include "engine/UI/Text.h"

namespace engine {
class Button;
class ClipAnimation;
class RectTransform;
class ScrollRect;
class UIImage;
}

namespace Tessil::Art {
struct UiArt;
}

namespace Tessil::Scene::Kit {

constexpr engine::Vec2 kCentre{0.5f, 0.5f};

// Anchors, pivot, position and size of the object's rect (added when missing).
engine::RectTransform& Place(engine::GameObject& object, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size);
engine::GameObject& Node(engine::Engine& engine, engine::GameObject& parent, const std::string& name);
// A child whose rect covers its parent.
engine::GameObject& FullScreen(engine::Engine& engine, engine::GameObject& parent, const std::string& name);
// A child placed at one anchor point.
engine::GameObject& At(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                       engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = kCentre);
// A sprite on the object: 9-sliced, or kept at its aspect.
engine::UIImage& Image(engine::GameObject& object, const engine::SpritePtr& sprite, bool sliced,
                       bool catchesTouches = false, engine::Color color = engine::Color::White());
// The label shows the text of id in the active language, upper-cased when asked.
void Localize(engine::Text& text, const std::string& id, bool upper = false);

struct LabelStyle {
    int fontSize = 48;
    engine::Color color = Art::Palette::UiInk;
    engine::TextAlignment alignment = engine::TextAlignment::Center;
    bool bold = true;
    // One line; off: lines wrap at the rect's width. Either way the size stays: every label of a
    // kind keeps one size in every language, so its rect must hold the longest translation.
    bool fitLine = true;
};

// A label on a child named `name` that covers the parent (place it anew to move it). It never
// takes touches.
engine::Text& Label(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                    const LabelStyle& style);

// The title of a tab's screen ("title" with its label "txtTitle"), the text of textId, at the top of
// the canvas; every tab's screen puts it in the same place.
engine::Text& ScreenTitle(engine::Engine& engine, engine::GameObject& root, const std::string& textId);

struct ButtonStyle {
    engine::SpritePtr face;                        // 9-sliced; none: a plain rect of `fill`
    engine::Color fill = engine::Color::White();   // the face's tint
    engine::SpritePtr icon;                        // none: no icon
    engine::Color ink = Art::Palette::UiWhite;     // the icon's and the caption's colour
    float iconSize = 88;
    float iconX = 0;     // the icon's centre from the left edge; 0: the middle of the button
    float iconLift = 4;  // above the middle, so it sits on the face and not on its lower lip
    // The caption: localized from captionId, or left to code when captionId is empty and caption
    // is set. Its rect spans the button less the insets (left, right, bottom, top).
    std::string captionId;
    bool caption = false;
    bool upper = false;
    int fontSize = 60;
    bool wrapCaption = false;  // two lines where the language needs them, rather than one
    float captionLeft = 24, captionRight = 24, captionBottom = 16, captionTop = 8;
};

// What a made button is made of, for code that changes a part later.
struct ButtonParts {
    engine::Button* button = nullptr;
    engine::UIImage* face = nullptr;
    engine::UIImage* icon = nullptr;   // null without an icon
    engine::Text* caption = nullptr;   // null without a caption
};

// A button on a new child `name`, placed at `anchor` of the parent.
ButtonParts MakeButton(engine::Engine& engine, engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const ButtonStyle& style, engine::Vec2 pivot = kCentre);
// The parts of a button on an existing object with a rect (placed by its owner, e.g. a layout).
ButtonParts MakeButton(engine::Engine& engine, engine::GameObject& object, const ButtonStyle& style);

// What a list screen shows when its content cannot be had: why (the text of messageId), and a
// button to try again. Made hidden, 880x420 at `anchor` of the parent; the screen shows it.
struct FailedParts {
    engine::GameObject* root = nullptr;
    engine::Button* retry = nullptr;
};
FailedParts FailedPanel(engine::Engine& engine, engine::GameObject& parent, const Art::UiArt& art,
                        const std::string& messageId, engine::Color ink, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 pivot = kCentre);

// A tab screen's panel holding a list that scrolls: the panel ("panel", its top edge `top` below
// the top of the canvas, centred), the list inside it less the padding on every side ("scroll",
// with its ScrollRect) and the list's content ("content", as wide as the list, growing down from
// its top; the screen puts its lines there).
struct ScrollPanelStyle {
    float top = 0;
    float width = 1000;
    float listHeight = 0;
    float padding = 24;
    engine::SpritePtr face;  // 9-sliced
    engine::Color tint = engine::Color::White();
    // Clips the lines at the list's edges, for lists whose lines scroll out of it.
    bool mask = false;
    // A clear image on the list, so a drag that starts between two lines still scrolls it.
    bool dragsBetweenLines = false;
};
struct ScrollPanelParts {
    engine::GameObject* panel = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::GameObject* content = nullptr;
};
ScrollPanelParts ScrollPanel(engine::Engine& engine, engine::GameObject& root, const ScrollPanelStyle& style);

// Stretched over the parent, less the given margins.
void Inset(engine::RectTransform& rect, float left, float right, float bottom, float top);

// The game's name on `title`: the letters' rims, then the letters over them (bones "R0".."R7"
// and "L0".."L7" on the baseline), with the title clips to play.
engine::ClipAnimation& TitleWord(engine::Engine& engine, engine::GameObject& title, const Art::UiArt& art);

}  // namespace Tessil::Scene::Kit
