#pragma once
// The whole game scene with its real audio module, the build's generated clips and, when a test
// asks, the player's stored switches written before the scene starts (as a previous run left them).
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Match/GameFixture.h"
#include "Modules/ModuleAudio.h"

namespace Tessil::Testing {

class AudioFixture : public GameFixture {
protected:
    void SetUp() override {
        if (!storedInts.empty()) {
            nlohmann::json values = nlohmann::json::object();
            for (const auto& [key, value] : storedInts) values[key] = {{"int", value}};
            std::ofstream(dataDir.path() / "prefs.json") << nlohmann::json{{"version", 1}, {"values", values}}.dump();
        }
        GameFixture::SetUp();
    }

    engine::Audio& audio() { return engine->Get<engine::Audio>(); }
    Modules::ModuleAudio& module() { return *scene.audio; }
    const std::string& music() { return audio().currentMusic(); }
    bool MusicIsHome() { return music() == "m1" || music() == "m2"; }
    bool MusicIsMatch() { return music() == "g1" || music() == "g2"; }

    std::map<std::string, int> storedInts;  // set before SetUp
};

}  // namespace Tessil::Testing
