#pragma once
// Plays short sounds by name. Every other module plays sounds only through
// PlaySound.
#include <string>

#include "Modules/Module.h"

namespace Tessil::Modules {

class ModuleAudio : public Module {
public:
    ModuleAudio();
    ~ModuleAudio() override;

    void Init() override;
    // A name without a clip logs "Missing sound with name: " + name and plays nothing.
    void PlaySound(const std::string& name);
};

}  // namespace Tessil::Modules
