#pragma once
// A scene object: a name, an active flag, a place in the hierarchy, a local
// transform (position x/y/z, uniform-or-not scale, rotation about z in
// degrees) and the components that give it behaviour. Objects are created
// and owned by the Engine; Destroy takes effect at the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Math.h"

namespace engine {

class Engine;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;

    Engine& engine() const { return *engine_; }
    uint64_t id() const { return id_; }

    // ---- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }
    // Ends when Destroy is called on the object or an ancestor.
    const Lifetime& lifetime() const { return lifetime_; }

    // ---- hierarchy
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the local transform unless worldPositionStays (then the world position is kept).
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    GameObject* FindChild(std::string_view childName) const;  // direct children only
    size_t SiblingIndex() const;
    void SetAsLastSibling();

    // ---- transform
    Vec3 localPosition;
    Vec3 localScale = Vec3::One();
    float localRotation = 0;  // degrees about z, counter-clockwise
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 world);
    Vec3 WorldScale() const;
    float WorldRotation() const;
    // Maps a point of this object's local space to world space.
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;

    // ---- components
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {  // this object first, then depth first
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Removes and destroys one component now (it gets OnDisable and OnDestroy first).
    void RemoveComponent(Component* component);

private:
    friend class Engine;
    GameObject(Engine& engine, uint64_t id, std::string name);

    void Attach(std::unique_ptr<Component> component);
    void RefreshActivity(bool wasActive);  // runs the enable/disable callbacks of this subtree
    void ActivateComponents();
    void DeactivateComponents();

    Engine* engine_;
    uint64_t id_;
    bool activeSelf_ = true;
    bool heldBack_ = false;  // a root of a scene still loading: inactive whatever its own flag says
    bool destroyed_ = false;
    bool tornDown_ = false;  // its OnDestroy callbacks ran; freed at the end of this destruction pass
    size_t slot_ = 0;        // index in the engine's creation-ordered object list
    Lifetime lifetime_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
