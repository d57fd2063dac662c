#pragma once
// Fills references at start-up, in two passes:
//  1. every module that owns a screen receives the view object of exactly its
//     view class (the last one found wins);
//  2. every Inject field of every target receives the first loaded object of
//     its type, and so does the same field of every other loaded object of the
//     target's exact class. A field whose type has no object keeps its value.
// Whatever stays empty is written to the error log, one line a field:
//   [Injection] ViewHome: no ModuleStore to inject
// unless the field is marked Optional.
#include <vector>

#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace Tessil::Injection {

class Injector {
public:
    explicit Injector(engine::Engine& engine) : engine_(engine) {}
    void Inject(const std::vector<engine::Component*>& targets);

private:
    void InjectViewsOfModules();
    void InjectFields(engine::Component& target);
    void ReportEmpty(const std::type_info& owner, const std::type_info& wanted);
    engine::Engine& engine_;
};

}  // namespace Tessil::Injection
