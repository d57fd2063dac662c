#include "engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"
#include "engine/Render/DrawList.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace engine {

namespace {

UIFrame ScreenFrame(Vec2 screen, float scale) {
    UIFrame f;
    f.canvasScale = scale;
    f.rect = {0, 0, screen.x / scale, screen.y / scale};
    // Canvas units, origin bottom left, y up -> pixels, origin top left, y down.
    f.toScreen = {scale, 0, 0, -scale, 0, screen.y};
    return f;
}

void VisitObject(const GameObject& object, const UIFrame& parent, float alpha, bool blocks, bool interactable, bool root,
                 const Canvas& canvas, const std::function<void(const GraphicVisit&)>& visitor) {
    if (!object.activeSelf() || object.IsDestroyed()) return;
    const RectTransform* rt = nullptr;
    for (const auto& c : object.components()) {
        if (!rt) rt = dynamic_cast<const RectTransform*>(c.get());
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (!group || !group->enabled()) continue;
        if (group->ignoreParentGroups) {
            alpha = group->alpha;
            blocks = group->blocksRaycasts;
            interactable = group->interactable;
        } else {
            alpha *= group->alpha;
            blocks = blocks && group->blocksRaycasts;
            interactable = interactable && group->interactable;
        }
    }
    const UIFrame frame = root ? canvas.RootFrame() : rt ? rt->ComputeFrame(parent) : parent;
    for (const auto& c : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (graphic && graphic->enabled()) visitor({*graphic, frame, alpha, blocks, interactable});
    }
    // Snapshot: a visitor may not change the hierarchy, but the list must stay valid if it does.
    const std::vector<GameObject*> children = object.children();
    for (const GameObject* child : children)
        VisitObject(*child, frame, alpha, blocks, interactable, false, canvas, visitor);
}

}  // namespace

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float byWidth = std::log2(screen.x / reference.x), byHeight = std::log2(screen.y / reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(LogicalScreenSize(engine()), referenceResolution, matchWidthOrHeight); }

Vec2 Canvas::Size() const {
    const Vec2 screen = LogicalScreenSize(engine());
    const float s = ScaleFactor();
    return {screen.x / s, screen.y / s};
}

bool Canvas::IsRoot() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

UIFrame Canvas::RootFrame() const { return ScreenFrame(LogicalScreenSize(engine()), ScaleFactor()); }

UIFrame Canvas::DefaultFrame(const Engine& engine) {
    const Vec2 screen = LogicalScreenSize(engine);
    return ScreenFrame(screen, ScaleFactorFor(screen, {1080, 1920}, 0));
}

void Canvas::Visit(const std::function<void(const GraphicVisit&)>& visitor) const {
    if (!gameObject().activeInHierarchy()) return;
    if (IsRoot()) return VisitObject(gameObject(), {}, 1.0f, true, true, true, *this, visitor);
    VisitObject(gameObject(), RectTransform::FrameOf(*gameObject().parent()), 1.0f, true, true, false, *this, visitor);
}

void Canvas::BuildDrawList(DrawList& list) const {
    Visit([&](const GraphicVisit& v) {
        if (v.alpha > 0) v.graphic.Populate(list, v.frame, v.alpha);
    });
}

}  // namespace engine
