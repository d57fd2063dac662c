#include "engine/Core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {}

Engine::~Engine() {
    // Tear the scene down while the services still exist: components may reach them in OnDestroy.
    for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(root);
    DestroyPending();
    services_.clear();
}

std::unique_ptr<Engine> Engine::CreateManual() { return std::make_unique<Engine>(std::make_unique<ManualClock>()); }

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, ++lastObjectId_, std::move(name)));
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    } else {
        AddRoot(&ref);
        if (holdBackSink_) {
            ref.heldBack_ = true;
            holdBackSink_->push_back(&ref);
        }
    }
    return ref;
}

void Engine::ReleaseHeldBack(GameObject& root) {
    if (!root.heldBack_) return;
    root.heldBack_ = false;
    root.RefreshActivity(false);
}

void Engine::AddRoot(GameObject* object) { roots_.push_back(object); }
void Engine::RemoveRoot(GameObject* object) { std::erase(roots_, object); }

GameObject* Engine::FindObject(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->name == name) return o.get();
    return nullptr;
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    pendingDestroy_.push_back(object);
    // Marked at once, so lookups stop finding it; callbacks run at the end of the frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& c : o->components_) routines_.StopAll(c.get());  // no routine runs on a dead object
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

void Engine::DestroyPending() {
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* root : batch) {
            // Collect the subtree, children after their parent.
            std::vector<GameObject*> subtree{root};
            for (size_t i = 0; i < subtree.size(); ++i)
                for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
            for (GameObject* o : subtree) {
                const bool active = o->activeInHierarchy();
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    Component& c = *o->components_[i];
                    routines_.StopAll(&c);
                    if (active && c.enabledCalled_) {
                        c.enabledCalled_ = false;
                        c.OnDisable();
                    }
                    if (c.awoken_) c.OnDestroy();
                }
                for (auto& s : services_) s.service->OnObjectDestroyed(*o);
            }
            if (root->parent_) std::erase(root->parent_->children_, root);
            else RemoveRoot(root);
            root->parent_ = nullptr;
            std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
                return std::find(subtree.begin(), subtree.end(), o.get()) != subtree.end();
            });
        }
    }
}

void Engine::Post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Engine::DrainPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        work.swap(posted_);
    }
    for (auto& w : work) w();
}

void Engine::StartPendingComponents() {
    const size_t count = objects_.size();
    for (size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroyed_ || !o.activeInHierarchy()) continue;
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (!c.started_ && c.enabled_ && c.enabledCalled_) {
                c.started_ = true;
                c.Start();
            }
        }
    }
}

void Engine::UpdateComponents() {
    const size_t count = objects_.size();
    for (size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroyed_ || !o.activeInHierarchy()) continue;
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.started_ && c.enabled_ && c.enabledCalled_) c.Update();
        }
    }
}

void Engine::Step() {
    const double now = clock_->Now();
    double delta = firstFrame_ ? 0 : now - lastClock_;
    firstFrame_ = false;
    lastClock_ = now;
    delta = std::clamp(delta, 0.0, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = delta;
    time_.unscaledTime += delta;
    time_.deltaTime = delta * time_.timeScale;
    time_.time += time_.deltaTime;

    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->EarlyUpdate();
    StartPendingComponents();
    UpdateComponents();
    routines_.ResumeUpdatePhase();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->LateUpdate();
    DrainPosted();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->Render();
    routines_.ResumeEndOfFramePhase();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->EndOfFrame();
    DestroyPending();
}

void Engine::RunFrames(int frames) {
    ManualClock* manual = manualClock();
    const double frame = 1.0 / std::max(1, time_.targetFrameRate);
    for (int i = 0; i < frames && !quitRequested_; ++i) {
        if (manual) manual->Advance(frame);
        Step();
    }
}

void Engine::Run() {
    using clock = std::chrono::steady_clock;
    while (!quitRequested_) {
        const auto begin = clock::now();
        Step();
        if (time_.targetFrameRate > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / time_.targetFrameRate);
            const auto spent = clock::now() - begin;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
}

}  // namespace engine
