#pragma once
// Scenes by name, loaded at once or across frames. A scene is a builder that
// adds steps; loading runs them (all at once, or one a frame in the
// background) and then replaces the current scene: every root object that
// was not built by the load is destroyed, and the loaded roots become active.
//
// A background load keeps what it builds held back (inactive: no Awake,
// Start, drawing or touches) until it is activated. Its progress rises to 0.9
// as the steps run and stops there until allowSceneActivation is set, then
// the scene is activated at the next frame and the progress becomes 1.
//
// What it deliberately does not do: several scenes at once (additive
// loading), objects kept across loads, unloading without a replacement.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"

namespace engine {

// The steps a scene's builder adds; each runs in its own frame when loaded in the background.
class SceneSteps {
public:
    void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
    size_t size() const { return steps_.size(); }
    // Runs every step now, in order, outside any scene load.
    void RunAll() {
        for (auto& step : steps_) step();
    }

private:
    friend class Scenes;
    std::vector<std::function<void()>> steps_;
};

// What LoadSceneAsync hands back.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = false;

private:
    friend class Scenes;
    float progress_ = 0;
    bool done_ = false;
};

class Scenes : public Service {
public:
    using Builder = std::function<void(SceneSteps&)>;

    explicit Scenes(Engine& engine) : engine_(engine) {}

    void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }

    // Builds the scene now and replaces the current one. False for a name never registered.
    bool LoadScene(const std::string& name);
    // Starts a background load; nullptr for a name never registered or while another load runs.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

    const std::string& activeScene() const { return active_; }
    bool loading() const { return pending_ != nullptr; }

    // Raised with the scene's name once its objects are active.
    Event<const std::string&> OnSceneActivated;

    void EarlyUpdate() override;  // one step of a background load a frame

private:
    struct Pending {
        std::string name;
        SceneSteps steps;
        size_t next = 0;
        std::vector<GameObject*> roots;
        std::shared_ptr<SceneLoad> handle;
    };

    void RunStep(Pending& load, size_t index);
    void Activate(Pending& load);

    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Pending> pending_;
    std::string active_;
};

}  // namespace engine
