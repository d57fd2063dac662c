/*
 * Applies changes to an object's flag, parent or components, runs the callbacks they cause, and
 * converts positions by walking the parent chain. SetActive and SetParent note whether the object
 * was active before the change; RefreshActivity compares that with the result and carries a
 * difference down the subtree. On activation, awoken_ and enabledCalled_ are set before the
 * callback they record, so a re-entrant call does not repeat it. World values are computed on
 * demand and not cached.
 */
#include "engine/Core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Positive degrees turn counter-clockwise: (1, 0) by 90 gives about (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

GameObject::GameObject(Engine& engine, uint64_t id, std::string name_)
    : name(std::move(name_)), engine_(&engine), id_(id) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->heldBack_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    RefreshActivity(wasActive);
}

void GameObject::RefreshActivity(bool wasActive) {
    const bool isActive = activeInHierarchy();
    if (wasActive == isActive || destroyed_) return;
    if (isActive) ActivateComponents();
    else DeactivateComponents();
    // Children whose own flag is set follow their parent; snapshot, callbacks may reparent.
    std::vector<GameObject*> snapshot = children_;
    // A child whose own flag is clear was inactive before and stays so, hence its whole branch is
    // skipped.
    for (GameObject* child : snapshot)
        if (child->activeSelf_ && child->parent_ == this) child->RefreshActivity(wasActive);
}

void GameObject::ActivateComponents() {
    // Indexing tolerates callbacks that add components: the vector may reallocate, but c refers to
    // the component itself, which does not move.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        // Awake may have deactivated the object or already led to OnEnable, so both are checked
        // again.
        if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy()) {
            c.enabledCalled_ = true;
            c.OnEnable();
        }
    }
}

void GameObject::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Routines stop even for a component that was not enabled, and before OnDisable runs.
        engine_->routines().StopAll(&c);
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisable();
        }
    }
}

// On an inactive object the component is only stored; its Awake waits for ActivateComponents.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    if (destroyed_) c.lifetime_.End();  // born on a dying object: it never hears an event
    if (activeInHierarchy() && !destroyed_) {
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy()) {
            c.enabledCalled_ = true;
            c.OnEnable();
        }
    }
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& c) { return c.get() == component; });
    if (it == components_.end()) return;
    // Taking it out of the list first keeps it alive through its callbacks while lookups no longer
    // find it; it is freed on return.
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    owned->lifetime_.End();
    engine_->routines().StopAll(owned.get());
    if (owned->enabledCalled_) owned->OnDisable();
    if (owned->awoken_) owned->OnDestroy();
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    const bool wasActive = activeInHierarchy();
    // Must be read before the links change, as it depends on the old parent. Only position can be
    // kept, not world rotation or scale.
    const Vec3 world = WorldPosition();
    if (parent_) std::erase(parent_->children_, this);
    else engine_->RemoveRoot(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    else engine_->AddRoot(this);
    if (worldPositionStays) SetWorldPosition(world);
    RefreshActivity(wasActive);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName && !c->destroyed_) return c;
    return nullptr;
}

size_t GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->Roots();
    return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::SetAsLastSibling() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->children_.push_back(this);
    } else {
        engine_->RemoveRoot(this);
        engine_->AddRoot(this);
    }
}

// Scales, rotates, then translates, one level at a time. With scale 2, rotation 90 and position
// (3, 4), the point (1, 0) becomes (2, 0), (0, 2), then (3, 6).
Vec2 GameObject::LocalToWorld(Vec2 local) const {
    const Vec2 scaled{local.x * localScale.x, local.y * localScale.y};
    const Vec2 inParent = Rotate(scaled, localRotation) + localPosition.xy();
    return parent_ ? parent_->LocalToWorld(inParent) : inParent;
}

// Undoes LocalToWorld in reverse order, outermost ancestor first. An axis with zero scale cannot
// be inverted and yields 0.
Vec2 GameObject::WorldToLocal(Vec2 world) const {
    const Vec2 inParent = parent_ ? parent_->WorldToLocal(world) : world;
    const Vec2 unrotated = Rotate(inParent - localPosition.xy(), -localRotation);
    return {localScale.x != 0 ? unrotated.x / localScale.x : 0, localScale.y != 0 ? unrotated.y / localScale.y : 0};
}

Vec3 GameObject::WorldPosition() const {
    if (!parent_) return localPosition;
    const Vec2 xy = parent_->LocalToWorld(localPosition.xy());
    const Vec3 p = parent_->WorldPosition();
    // Rotation is about z, so depth only scales and adds: parent z 10, scale 2 and local z 3 give
    // 16.
    return {xy.x, xy.y, p.z + localPosition.z * parent_->WorldScale().z};
}

void GameObject::SetWorldPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const Vec2 xy = parent_->WorldToLocal(world.xy());
    const float parentScaleZ = parent_->WorldScale().z;
    const float z = parentScaleZ != 0 ? (world.z - parent_->WorldPosition().z) / parentScaleZ : 0;
    localPosition = {xy.x, xy.y, z};
}

Vec3 GameObject::WorldScale() const {
    Vec3 s = localScale;
    for (const GameObject* o = parent_; o; o = o->parent_) s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

// The sum is not wrapped: 270 under 180 gives 450.
float GameObject::WorldRotation() const {
    float r = localRotation;
    for (const GameObject* o = parent_; o; o = o->parent_) r += o->localRotation;
    return r;
}

}  // namespace engine
