/*
 * Gives modules their short names, a guarded start, error logging and lookup by class. Names come
 * from run-time type information and are kept after first use; Error puts them in front of its
 * message. Lookup compares exact types, so an object of a derived class is not found through its
 * base.
 */
#include "Modules/Module.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "Startup.h"

namespace Tessil::Modules {

std::string ShortClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments go first, since they may contain "::" themselves: "A::Box<B::C>" would
    // otherwise end as "C>" instead of "Box".
    if (const size_t lt = name.find('<'); lt != std::string::npos) name.resize(lt);
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

const std::string& Module::Type() {
    if (type_.empty()) {
        std::string t = ShortClassName(typeid(*this));
        for (size_t at; (at = t.find("Module")) != std::string::npos;) t.erase(at, 6);
        type_ = t;
    }
    return type_;
}

void Module::Init() {
    if (initStarted_) return;
    initStarted_ = true;
    OnInit();
    isInitialized_ = true;
}

void Module::Error(std::string_view error) { engine().log().Error("[" + Type() + "] " + std::string(error)); }

Module* Module::As(engine::Engine& engine, const std::type_info& type) {
    if (auto* registry = engine.FindService<ModuleRegistry>())
        for (auto& [key, module] : registry->Modules())
            if (typeid(*module) == type) return module;
    for (Module* module : engine.FindObjectsOfType<Module>())
        if (typeid(*module) == type) return module;
    return nullptr;
}

}  // namespace Tessil::Modules
