#include "Scene/SceneKit.h"

#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Modules/Languages/LanguageApplier.h"

namespace Tessil::Scene::Kit {

engine::RectTransform& Place(engine::GameObject& object, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) rect = &object.AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

engine::GameObject& Node(engine::Engine& engine, engine::GameObject& parent, const std::string& name) {
    return engine.CreateObject(name, &parent);
}

engine::GameObject& FullScreen(engine::Engine& engine, engine::GameObject& parent, const std::string& name) {
    engine::GameObject& object = Node(engine, parent, name);
    object.AddComponent<engine::RectTransform>().Stretch();
    return object;
}

engine::GameObject& At(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                       engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
    engine::GameObject& object = Node(engine, parent, name);
    Place(object, anchor, anchor, pivot, position, size);
    return object;
}

engine::UIImage& Image(engine::GameObject& object, const engine::SpritePtr& sprite, bool sliced, bool catchesTouches,
                       engine::Color color) {
    auto& image = object.AddComponent<engine::UIImage>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = catchesTouches;
    if (sliced)
        image.type = engine::UIImage::Type::Sliced;
    else
        image.preserveAspect = true;
    return image;
}

void Localize(engine::Text& text, const std::string& id, bool upper) {
    auto* applier = text.gameObject().GetComponent<Modules::LanguageApplier>();
    if (!applier) applier = &text.gameObject().AddComponent<Modules::LanguageApplier>();
    applier->items.push_back({id, &text, upper});
}

}  // namespace Tessil::Scene::Kit
