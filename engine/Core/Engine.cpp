/*
 * Owns the scene's objects and runs the frame loop. Step moves time on, then calls services,
 * components and routines in a fixed order, and ends by tearing down what was destroyed. Destroy
 * just marks a subtree and queues its top; DestroyPending later runs the callbacks and frees the
 * memory, so pointers to a destroyed object hold until the end of the frame. Each object's `slot_`
 * is its index in `objects_`, which creation and removal must keep in step.
 */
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
    // The index the object is about to get; DestroyPending uses it to take the object out without
    // a search.
    ref.slot_ = objects_.size();
    objects_.push_back(std::move(object));
    byId_.emplace(ref.id_, &ref);
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    } else {
        AddRoot(&ref);
        // While a sink is set, new roots are collected in it and marked until ReleaseHeldBack; a
        // child is not listed itself.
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
    // The first match in creation order wins. Entries can be null here when a destruction callback
    // searches after an earlier batch was moved out.
    for (auto& o : objects_)
        if (o && !o->IsDestroyed() && o->name == name) return o.get();
    return nullptr;
}

GameObject* Engine::FindObjectById(uint64_t id) const {
    auto it = byId_.find(id);
    // A destroyed object stays in the map until DestroyPending, so the flag has to be checked as
    // well.
    return it != byId_.end() && !it->second->IsDestroyed() ? it->second : nullptr;
}

GameObject* FindLiveObject(const Engine& engine, uint64_t id) { return engine.FindObjectById(id); }

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    // Just the top object is queued; TearDown reaches the rest through the children lists.
    pendingDestroy_.push_back(object);
    // Marked at once, so lookups stop finding it and its handlers stop hearing events;
    // callbacks run at the end of the frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        o->lifetime_.End();
        for (auto& c : o->components_) {
            c->lifetime_.End();
            routines_.StopAll(c.get());  // no routine runs on a dead object
        }
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

// Runs the destruction callbacks of root's subtree, children after their parent, and lists the
// objects in doomed. Objects torn down already (destroyed on their own earlier in the pass) are
// skipped, so nothing is torn down twice.
void Engine::TearDown(GameObject& root, std::vector<GameObject*>& doomed) {
    // The list is shared by the whole batch, so this call handles just the part it adds from here
    // on.
    const size_t first = doomed.size();
    root.tornDown_ = true;
    doomed.push_back(&root);
    // The list grows while it is walked, hence the index. A with children B and C, and D under B,
    // comes out as A, B, C, D.
    for (size_t i = first; i < doomed.size(); ++i)
        for (GameObject* c : doomed[i]->children_)
            if (!c->tornDown_) {
                c->tornDown_ = true;
                doomed.push_back(c);
            }
    for (size_t i = first; i < doomed.size(); ++i) {
        GameObject* o = doomed[i];
        const bool active = o->activeInHierarchy();
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component& c = *o->components_[j];
            routines_.StopAll(&c);
            if (active && c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.OnDisable();
            }
            // A component that never woke up, such as one on an object that was never active, gets
            // no OnDestroy.
            if (c.awoken_) c.OnDestroy();
        }
        for (auto& s : services_) s.service->OnObjectDestroyed(*o);
    }
}

void Engine::DestroyPending() {
    if (pendingDestroy_.empty()) return;
    // Freed only once the pass is over: a callback may have destroyed an object that an earlier
    // batch already tore down, and the later batch must still be able to look at it.
    std::vector<std::unique_ptr<GameObject>> freed;
    // Callbacks may destroy more objects; those land in the emptied queue and form the next batch,
    // until none are left.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        std::vector<GameObject*> doomed;
        for (GameObject* root : batch)
            if (!root->tornDown_) TearDown(*root, doomed);

        // Leave the parents that live on, and the roots, in one pass each.
        std::vector<GameObject*> parents;
        bool leavesRoots = false;
        for (GameObject* o : doomed) {
            if (!o->parent_) leavesRoots = true;
            else if (!o->parent_->tornDown_) parents.push_back(o->parent_);
        }
        // Makes each surviving parent appear once, so losing 50 children costs one scan of its
        // list instead of 50.
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (GameObject* p : parents) std::erase_if(p->children_, [](GameObject* c) { return c->tornDown_; });
        if (leavesRoots) std::erase_if(roots_, [](GameObject* r) { return r->tornDown_; });

        for (GameObject* o : doomed) {
            byId_.erase(o->id_);
            // Leaves a null behind instead of erasing, so the slots of the other objects, and of
            // any created by callbacks, stay right until the loop ends.
            freed.push_back(std::move(objects_[o->slot_]));
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    // Erasing closed the gaps: if slot 1 of three went, the object from slot 2 now sits at 1 and
    // must know it.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    freed.clear();  // parents first, as they were torn down
}

void Engine::Post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Engine::DrainPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        // Taken out under the lock but run after it is released, so work may call Post without
        // deadlock; what it posts waits for the next drain.
        work.swap(posted_);
    }
    for (auto& w : work) w();
}

void Engine::StartPendingComponents() {
    // Fixed up front, so objects created by a Start wait for the next frame. Components have no
    // such limit: one added to the current object is reached in this pass.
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
            // Checked right before the call, so a component disabled by an earlier one this frame
            // is skipped. One added during this pass has not started yet and waits too.
            if (c.started_ && c.enabled_ && c.enabledCalled_) c.Update();
        }
    }
}

void Engine::Step() {
    const double now = clock_->Now();
    double delta = firstFrame_ ? 0 : now - lastClock_;
    firstFrame_ = false;
    lastClock_ = now;
    // A clock that went back gives 0, and a long stall is cut to the maximum. The excess is
    // dropped, not carried over, because lastClock_ has already moved on.
    delta = std::clamp(delta, 0.0, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = delta;
    time_.unscaledTime += delta;
    // At a timeScale of 0.5 a frame of 0.02 seconds moves game time by 0.01, while unscaled time
    // gets the full 0.02.
    time_.deltaTime = delta * time_.timeScale;
    time_.time += time_.deltaTime;

    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->EarlyUpdate();
    StartPendingComponents();
    UpdateComponents();
    routines_.ResumeUpdatePhase();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->LateUpdate();
    // Posted work runs before Render, so what it changes is in place when this frame is drawn.
    DrainPosted();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->Render();
    routines_.ResumeEndOfFramePhase();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].service->EndOfFrame();
    DestroyPending();
}

void Engine::RunFrames(int frames) {
    ManualClock* manual = manualClock();
    // A rate of 0 or less counts as 1, which avoids a division by zero and gives frames of one
    // second; 60 gives 1/60. Just a manual clock is moved by this, and no frame waits in real
    // time.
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
            // At 60 frames a second the budget is about 16.7 ms, so a step of 5 ms sleeps 11.7. A
            // step over budget goes straight on, and a rate of 0 or less does not sleep at all.
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
}

}  // namespace engine
