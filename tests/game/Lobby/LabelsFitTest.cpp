// Every label of the home screen, the settings dialog and the game-over
// screen fits its rect at its own size in every shipped language: a longer
// word in one language must not run into the switch beside it, and no label
// shrinks to fit (one size for every label of a kind).
#include <string>
#include <vector>

#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "game/Lobby/LobbyFixture.h"
#include "game/MatchScreens/MatchScreensFixture.h"

namespace Tessil::Testing {
namespace {

// What does not fit, as "language: object name: text".
std::vector<std::string> Misfits(engine::Engine& engine, const engine::GameObject& root, const std::string& language) {
    std::vector<std::string> misfits;
    for (engine::Text* text : engine.FindObjectsOfType<engine::Text>()) {
        if (text->text.empty() || !text->gameObject().activeInHierarchy()) continue;
        bool inside = false;
        for (const engine::GameObject* o = &text->gameObject(); o && !inside; o = o->parent()) inside = o == &root;
        if (!inside) continue;
        const engine::Rect rect = engine::RectTransform::FrameOf(text->gameObject()).rect;
        const engine::Vec2 need = text->PreferredSize();
        // A pixel of rounding at the 540-pixel canvas is two canvas units. A one-line label is centred
        // on its rect: its line box (ascent to descent) may stand out a little above and below.
        const bool tooTall = text->wrap && need.y > rect.height + 2;
        if (need.x > rect.width + 2 || tooTall || text->bestFit)
            misfits.push_back(language + ": " + text->gameObject().name + ": " + text->text + " (needs " +
                              std::to_string(static_cast<int>(need.x)) + "x" + std::to_string(static_cast<int>(need.y)) +
                              ", has " + std::to_string(static_cast<int>(rect.width)) + "x" +
                              std::to_string(static_cast<int>(rect.height)) + ")");
    }
    return misfits;
}

class LobbyLabelsFit : public LobbyFixture {};

TEST_F(LobbyLabelsFit, HomeAndSettingsInEveryLanguage) {
    Modules::ModuleLanguage& language = *scene.language;
    settings.dialog->Show();
    Wait(0.5);
    std::vector<std::string> misfits;
    for (size_t i = 0; i < language.languages.size(); ++i) {
        language.SetLanguage(static_cast<int>(i));
        Frames(1);
        const std::string code = language.ActiveLanguage().shortCode;
        for (const std::string& m : Misfits(*engine, scene.interface.home->gameObject(), code)) misfits.push_back(m);
        // Both words of the switches: "Off" is the longer one in most languages.
        for (bool on : {true, false}) {
            settings.dialog->togSfx->SetIsOn(on);
            settings.dialog->togMusic->SetIsOn(on);
            Frames(1);
            for (const std::string& m : Misfits(*engine, settings.dialog->content->gameObject(), code)) misfits.push_back(m);
        }
    }
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

class GameoverLabelsFit : public MatchScreensFixture {};

TEST_F(GameoverLabelsFit, GameoverInEveryLanguage) {
    // Hotseat shows restart; a won match against the computer adds the rating button beside the board's.
    for (Match::Types kind : {Match::Types::Hotseat, Match::Types::AI}) {
        SCOPED_TRACE(static_cast<int>(kind));
        FinishMatch(kind);
        Wait(3);
        ASSERT_TRUE(Shown(&Gameover()));
        // What only an online match shows, with every reason an online match can end early.
        Gameover().btnShare->gameObject().SetActive(true);
        Modules::ModuleLanguage& language = *scene.language;
        std::vector<std::string> misfits;
        for (size_t i = 0; i < language.languages.size(); ++i) {
            language.SetLanguage(static_cast<int>(i));
            Wait(0.1);
            // Online names: a default name of the longest stem with each suffix (two lines may hold it).
            // Not in hotseat, whose title is made of the names.
            if (kind != Match::Types::Hotseat) {
                Gameover().infoP1->txtName->text = "Bacterium1234 (" + language.GetLocal("you") + ")";
                Gameover().infoP2->txtName->text = "Bacterium1234 (" + language.GetLocal("enemy") + ")";
            }
            for (const char* note : {"gameover_enemy_left", "gameover_enemy_disconnected", "gameover_enemy_time_out",
                                     "gameover_time_out"}) {
                Gameover().txtNote->text = language.GetLocal(note);
                Gameover().txtNote->gameObject().SetActive(true);
                Frame();
                for (const std::string& m : Misfits(*engine, Gameover().gameObject(), language.ActiveLanguage().shortCode))
                    misfits.push_back(m);
            }
        }
        EXPECT_EQ(misfits, std::vector<std::string>{});
        scene.interface.views->ShowView(scene.interface.home);
        Wait(0.5);
    }
}

}  // namespace
}  // namespace Tessil::Testing
