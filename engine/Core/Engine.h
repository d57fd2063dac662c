#pragma once
// engine::Engine owns everything that would be global in a game engine: the
// scene objects, time, routines, the log, the main-thread queue and the
// services (input, rendering, tweens, preferences, ...). Tests make a fresh
// Engine per test; nothing outlives it.
//
// Frame order (Step): time -> services' EarlyUpdate (input) -> Start of new
// components -> Update -> routines -> services' LateUpdate (tweens,
// animation) -> posted main-thread work -> services' Render -> end-of-frame
// routines -> services' EndOfFrame -> deferred destruction.
//
// Objects are kept in creation order with an id map beside them: destroying
// k objects costs O(k) plus one compaction pass per frame, never a scan of
// every object per destroyed one (a restart on a huge board destroys tens of
// thousands of cells at once).
//
// Services are the engine's subsystems. Each is created once per Engine,
// explicitly with AddService or on first use with Get (when it can be built
// from the Engine alone), and called in creation order.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Log.h"
#include "engine/Core/Routine.h"
#include "engine/Core/Time.h"

namespace engine {

class Service {
public:
    virtual ~Service() = default;
    virtual void EarlyUpdate() {}
    virtual void LateUpdate() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void OnObjectDestroyed(GameObject&) {}
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<RealClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A fresh engine on a manual clock, for tests and scripted runs.
    static std::unique_ptr<Engine> CreateManual();

    // ---- scene
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);  // takes effect at the end of the frame
    const std::vector<GameObject*>& Roots() const { return roots_; }
    // While a sink is set, every new root object is held back: it and its subtree stay inactive
    // (no Awake, OnEnable, Start, drawing or touches) and the root is added to the sink, until
    // ReleaseHeldBack. Scene loading builds a scene across frames this way. nullptr ends it.
    void HoldBackNewRoots(std::vector<GameObject*>* sink) { holdBackSink_ = sink; }
    // Lets a held-back root become active as its own flag says, as if just loaded.
    void ReleaseHeldBack(GameObject& root);

    // Every live object's components of type T, inactive objects included, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (auto& object : objects_) {
            if (!object || object->IsDestroyed()) continue;
            for (auto& c : object->components())
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    template <class T>
    T* FindObjectOfType() const {
        for (auto& object : objects_) {
            if (!object || object->IsDestroyed()) continue;
            for (auto& c : object->components())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    GameObject* FindObject(std::string_view name) const;  // first live object of that name
    GameObject* FindObjectById(uint64_t id) const;       // the live object of that id, else nullptr

    // ---- time
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }

    // ---- subsystems
    Log& log() { return log_; }
    RoutineScheduler& routines() { return routines_; }

    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto service = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *service;
        services_.push_back({std::type_index(typeid(T)), std::move(service)});
        return ref;
    }
    template <class T>
    T* FindService() const {
        for (auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.service.get());
        return nullptr;
    }
    template <class T>
    T& Get() {
        if (T* s = FindService<T>()) return *s;
        return AddService<T>();
    }

    // ---- threads: the only way work from another thread reaches the scene
    // Runs work on the main thread, in the frame's posted-work phase. Safe from any thread.
    void Post(std::function<void()> work);
    // Runs work(target) on the main thread if the target still lives then; drops it quietly
    // otherwise. Late answers (searches, sockets, web requests) reach their objects this way.
    template <class T, class F>
    void PostTo(Handle<T> target, F work) {
        Post([target, work = std::move(work)]() mutable {
            if (T* t = target.Get()) work(*t);
        });
    }

    // ---- the frame loop
    void Step();
    // Manual clock: advance one frame of 1/targetFrameRate seconds and step, n times.
    void RunFrames(int frames);
    // Real clock: step until Quit, sleeping to the target frame rate.
    void Run();
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Application focus, as the window reports it.
    Event<bool> OnFocusChanged;

private:
    friend class GameObject;
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);
    void StartPendingComponents();
    void UpdateComponents();
    void DrainPosted();
    void DestroyPending();

    struct ServiceEntry {
        std::type_index type;
        std::unique_ptr<Service> service;
    };

    std::unique_ptr<Clock> clock_;
    Time time_;
    double lastClock_ = 0;
    bool firstFrame_ = true;
    Log log_;
    RoutineScheduler routines_{time_};
    void TearDown(GameObject& root, std::vector<GameObject*>& doomed);

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where one was freed this frame
    std::unordered_map<uint64_t, GameObject*> byId_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<ServiceEntry> services_;
    uint64_t lastObjectId_ = 0;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    bool quitRequested_ = false;
    std::vector<GameObject*>* holdBackSink_ = nullptr;
};

}  // namespace engine
