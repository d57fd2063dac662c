#pragma once
// The small layout helpers every scene builder uses: place a rect on the
// 1080x1920 canvas, make a child object, show a sprite, localize a label.
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Sprite.h"

namespace engine {
class RectTransform;
class Text;
class UIImage;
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

}  // namespace Tessil::Scene::Kit
