/*
 * Both ways of loading build through RunStep, which gathers new roots in the Pending record, and
 * finish in Activate, which swaps them for the old ones. LoadScene does this within one call and
 * never touches pending_. LoadSceneAsync only collects the steps, and EarlyUpdate then runs one
 * per call.
 */
#include "engine/Core/Scenes.h"

#include <algorithm>

namespace engine {

bool Scenes::LoadScene(const std::string& name) {
    auto builder = builders_.find(name);
    if (builder == builders_.end()) return false;
    Pending load;
    load.name = name;
    builder->second(load.steps);
    for (size_t i = 0; i < load.steps.size(); ++i) RunStep(load, i);
    Activate(load);
    return true;
}

std::shared_ptr<SceneLoad> Scenes::LoadSceneAsync(const std::string& name) {
    auto builder = builders_.find(name);
    if (builder == builders_.end() || pending_) return nullptr;
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
    pending_->handle = std::make_shared<SceneLoad>();
    builder->second(pending_->steps);
    return pending_->handle;
}

void Scenes::EarlyUpdate() {
    if (!pending_) return;
    Pending& load = *pending_;
    const size_t total = load.steps.size();
    if (load.next < total) {
        RunStep(load, load.next++);
        // With four steps the first call gives 0.9 * 1 / 4 = 0.225 and the last 0.9.
        load.handle->progress_ = 0.9f * static_cast<float>(load.next) / static_cast<float>(total);
        return;  // activation comes at a later frame at the earliest, as the loaded steps would
    }
    load.handle->progress_ = 0.9f;
    if (!load.handle->allowSceneActivation) return;
    // Emptied before activation, so an OnSceneActivated listener can already start another
    // background load; it still sees this handle as not done.
    std::unique_ptr<Pending> done = std::move(pending_);
    Activate(*done);
    done->handle->progress_ = 1;
    done->handle->done_ = true;
}

void Scenes::RunStep(Pending& load, size_t index) {
    engine_.HoldBackNewRoots(&load.roots);
    load.steps.steps_[index]();
    engine_.HoldBackNewRoots(nullptr);
}

void Scenes::Activate(Pending& load) {
    // Loops over a copy, so changes to the engine's root list cannot upset the iteration.
    for (GameObject* root : std::vector<GameObject*>(engine_.Roots()))
        if (std::find(load.roots.begin(), load.roots.end(), root) == load.roots.end()) engine_.Destroy(root);
    for (GameObject* root : load.roots)
        if (!root->IsDestroyed()) engine_.ReleaseHeldBack(*root);
    active_ = load.name;
    OnSceneActivated.Raise(load.name);
}

}  // namespace engine
