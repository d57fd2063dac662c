/*
 * Prepares a ModuleLanguage up to the point where it can start: SetUp writes three tables, and
 * Launch builds an engine with its log, storage services and module. Launch does not call Init, so
 * a test can still add labels or listeners before it does. The two folders belong to the fixture
 * rather than the engine, which is how a second Launch finds what the first one stored.
 */
#pragma once
// A language module on a bare engine: its own assets folder with tables a
// test writes, preferences in a temporary folder that survive a relaunch,
// and a device language the test picks.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "game/Match/GameFixture.h"
#include "Modules/Languages/ModuleLanguage.h"

namespace Tessil::Testing {

class LanguageFixture : public ::testing::Test {
protected:
    using SystemLanguage = Modules::SystemLanguage;

    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "Languages");
        // The id only_en is in this table alone, so a lookup in another language shows whether
        // English is used in its place.
        WriteTable("English.json", R"({"lang": "English", "data": {"hello": "Hello", "pause": "Pause", "only_en": "Only here"}})");
        WriteTable("Russian.json", R"({"lang": "Russian", "data": {"hello": "Привет", "pause": "Пауза"}})");
        WriteTable("German.json", R"({"lang": "German", "data": {"hello": "Hallo", "pause": "Pause"}})");
    }

    // Replaces an existing file. The stream is a temporary and closes at the end of the statement,
    // so the file is complete before Launch reads it.
    void WriteTable(const std::string& file, const std::string& text) {
        std::ofstream(assets.path() / "Languages" / file, std::ios::binary) << text;
    }

    // A fresh engine over the same data folder, as a new run of the game would be.
    Modules::ModuleLanguage& Launch(std::optional<SystemLanguage> deviceLanguage, std::string forcedShortCode = "") {
        // Assigning destroys the engine of the previous launch, so references taken from it, the
        // returned module included, must not be used any more.
        engine = engine::Engine::CreateManual();
        errors.clear();
        engine->log().printLevel = engine::LogLevel::Error;
        engine->log().printToStderr = false;
        engine->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        // Paths goes in before Resources is requested, so the assets folder is known by then.
        engine->AddService<engine::Paths>(engine::PathsOptions{data.path().string(), assets.path().string()});
        engine->AddService<engine::Prefs>(data.path() / "prefs.json");
        engine->Get<engine::Resources>();
        auto& module = engine->CreateObject("Language").AddComponent<Modules::ModuleLanguage>();
        module.name = "Language";
        // The position in this list is the index kept in the preferences: 0 English, 1 Russian, 2
        // German.
        module.languages = {
            {"English", SystemLanguage::English, "eng", "flag_eng", "Languages/English.json", "en"},
            {"Русский", SystemLanguage::Russian, "rus", "flag_rus", "Languages/Russian.json", "ru"},
            {"Deutsch", SystemLanguage::German, "deu", "flag_deu", "Languages/German.json", "de"},
        };
        // Captured by value, because the function is called after this parameter is gone.
        module.deviceLanguage = [deviceLanguage] { return deviceLanguage; };
        module.forcedShortCode = std::move(forcedShortCode);
        language = &module;
        return module;
    }

    // Needs an earlier Launch: there is no engine to ask before it.
    engine::Prefs& prefs() { return *engine->FindService<engine::Prefs>(); }
    // Keeps "never stored" apart from a stored 0, which is English.
    std::optional<int> StoredIndex() {
        if (!prefs().HasKey("LanguageIndex")) return std::nullopt;
        return prefs().GetInt("LanguageIndex");
    }

    // The folders are declared before engine, so they are destroyed after it.
    TempDir data;
    TempDir assets;
    std::unique_ptr<engine::Engine> engine;
    Modules::ModuleLanguage* language = nullptr;
    std::vector<std::string> errors;
};

}  // namespace Tessil::Testing
