// The settings dialog without an account: the sound switches store their
// preferences and relabel, the language button walks all the languages and
// wraps, and the support button opens a mail link to support.
#include <string>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleTutorial.h"
#include "UI/Dialogs/DialogSettings.h"

namespace Tessil::Testing {
namespace {

class SettingsTest : public LobbyFixture {
protected:
    // The base SetUp has to come first, as it builds the scene that fills in settings.dialog. The
    // 30 frames after Show give the dialog time before a test taps in it.
    void SetUp() override {
        LobbyFixture::SetUp();
        dialog().Show();
        Wait(0.5);
    }
    UI::Dialogs::DialogSettings& dialog() { return *settings.dialog; }
    engine::Prefs& prefs() { return *engine->FindService<engine::Prefs>(); }
};

TEST_F(SettingsTest, SoundSwitchesStoreTheirPreferenceAndRelabel) {
    // Pointers to members let one run of steps serve both switches: a row ties a preference key to
    // its switch, its label and the audio module's getter.
    const struct {
        const char* key;
        engine::Toggle* UI::Dialogs::DialogSettings::*toggle;
        engine::Text* UI::Dialogs::DialogSettings::*label;
        bool (Modules::ModuleAudio::*read)() const;
    } cases[] = {
        {"SFX", &UI::Dialogs::DialogSettings::togSfx, &UI::Dialogs::DialogSettings::txtSfx, &Modules::ModuleAudio::UseSfx},
        {"MUSIC", &UI::Dialogs::DialogSettings::togMusic, &UI::Dialogs::DialogSettings::txtMusic, &Modules::ModuleAudio::UseMusic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Toggle& toggle = *(dialog().*c.toggle);
        ASSERT_TRUE(toggle.isOn());
        EXPECT_EQ((dialog().*c.label)->text, "ON");
        // Drops earlier sounds, such as the click that ended the SFX case, so the list covers just
        // the two taps below.
        sounds.clear();
        Tap(toggle.gameObject());
        EXPECT_FALSE((scene.audio->*c.read)());
        // The default of -1 tells a key that was never stored from a stored 0.
        EXPECT_EQ(prefs().GetInt(c.key, -1), 0);
        EXPECT_EQ((dialog().*c.label)->text, "OFF");
        EXPECT_TRUE(sounds.empty()) << "switching off makes no click";
        Tap(toggle.gameObject());
        EXPECT_TRUE((scene.audio->*c.read)());
        EXPECT_EQ(prefs().GetInt(c.key, -1), 1);
        EXPECT_EQ((dialog().*c.label)->text, "ON");
        // The list was last cleared before the first tap, so this is one click for both taps
        // together. The SFX case leaves its switch on, so the MUSIC case runs with sound effects
        // on.
        EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
    }
}

TEST_F(SettingsTest, LanguageButtonCyclesEveryLanguageAndWraps) {
    const auto& languages = scene.language->languages;
    // Adding or removing a language means changing this count.
    ASSERT_EQ(languages.size(), 9u);
    const int start = scene.language->ActiveIndex();
    for (size_t step = 1; step <= languages.size(); ++step) {
        Tap(dialog().btnLanguage->gameObject());
        // With nine languages and a start of 0, step 8 expects index 8 and step 9 expects 9 % 9 =
        // 0, the start again.
        const int expected = static_cast<int>((static_cast<size_t>(start) + step) % languages.size());
        ASSERT_EQ(scene.language->ActiveIndex(), expected) << "step " << step;
        EXPECT_EQ(prefs().GetInt("LanguageIndex", -1), expected);
        EXPECT_EQ(dialog().txtLang->text, languages[static_cast<size_t>(expected)].name);
        EXPECT_NE(dialog().imgLang->sprite, nullptr);
    }
    EXPECT_EQ(scene.language->ActiveIndex(), start) << "after the last language comes the first";
}

TEST_F(SettingsTest, SupportOpensAMailLinkWithEscapedSpaces) {
    Tap(dialog().btnSupport->gameObject());
    const std::vector<std::string> opened = OpenedLinks();
    ASSERT_EQ(opened.size(), 1u);
    // The subject holds the reason's key and its readable title, then an escaped space. The two
    // %0A are line breaks that set the ID apart from the message.
    EXPECT_EQ(opened[0], "mailto:" + settings.settings->supportAddress +
                             "?subject=Support%20(reason_other)%20-%20Other%20&body=%0A%0AID:");
    // Asked directly with a message and an ID: the space in the message becomes %20 and ABC closes
    // the link.
    EXPECT_EQ(settings.settings->SupportLink("reason_bug", "it crashed", "ABC"),
              "mailto:" + settings.settings->supportAddress +
                  "?subject=Support%20(reason_bug)%20-%20Bug%20report%20&body=it%20crashed%0A%0AID:ABC");
}

TEST_F(SettingsTest, TutorialButtonShowsOnlyWithATutorialAndReplaysIt) {
    const bool hasTutorial = engine->FindObjectOfType<Modules::ModuleTutorial>() != nullptr;
    ASSERT_EQ(dialog().btnTutorial->gameObject().activeSelf(), hasTutorial);
    // Without the module, the hidden button was all there was to check.
    if (!hasTutorial) return;
    Tap(dialog().btnTutorial->gameObject());
    Frames(2);
    EXPECT_TRUE(scene.match->IsTutorial());
    EXPECT_FALSE(scene.match->IsEnded());
    EXPECT_FALSE(dialog().IsVisible());
}

}  // namespace
}  // namespace Tessil::Testing
