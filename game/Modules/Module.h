#pragma once
// Base of every module: one scene object per concern of the game. Start-up
// registers modules by name in ascending initOrder and calls Init on those
// marked for it; afterwards modules reach each other through their Inject
// fields, through As<T>() and through events.
#include <string>
#include <string_view>

#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace Tessil::Modules {

class Module : public engine::Component, public Injection::Injectable {
public:
    // Scene settings.
    std::string name;        // registry key; non-empty and unique
    int initOrder = 0;       // lower first
    bool initOnStart = true;
    bool showLog = false;

    // Runs OnInit the first time only, however often it is called (start-up calls it, and so may a
    // module that needs another one ready); IsInitialized is set once OnInit has returned. Not
    // virtual, so no module can forget the guard: modules override OnInit instead.
    void Init();
    bool IsInitialized() const { return isInitialized_; }

    // Diagnostics: Log and Warning write nothing in this build; callers still pass their texts.
    void Log(std::string_view) const {}
    void Warning(std::string_view) const {}
    // Writes "[" + Type + "] " + error to the engine's error log.
    void Error(std::string_view error);

    // The class name with every "Module" removed: ModuleMatch gives Match.
    const std::string& Type();

    // The first registered module of exactly class T, else the first loaded object of class T.
    static Module* As(engine::Engine& engine, const std::type_info& type);
    template <class T>
    static T* As(engine::Engine& engine) {
        return static_cast<T*>(As(engine, typeid(T)));
    }

protected:
    // Subscribe to other modules and prepare state. Called once, by Init.
    virtual void OnInit() {}

private:
    bool initStarted_ = false;  // set before OnInit runs, so a call from inside it does nothing
    bool isInitialized_ = false;
    std::string type_;
};

// Demangled class name without namespaces ("Tessil::Modules::ModuleBoard" -> "ModuleBoard").
std::string ShortClassName(const std::type_info& type);

}  // namespace Tessil::Modules
