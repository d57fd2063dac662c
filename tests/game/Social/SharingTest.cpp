// Sharing a result: the text (with the rank when the player has one), a
// screenshot of the frame written to the cache folder, and the desktop's share
// dialog, whose Copy puts the text on the clipboard and whose Save copies the
// picture into the pictures folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Render/Image.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/Button.h"
#include "game/Match/GameFixture.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Clipboard.h"
#include "platform/ShareSheet.h"
#include "UI/Dialogs/DialogShare.h"

namespace Tessil::Testing {
namespace {

// Both helpers dereference what the lookup finds, so they need a running engine whose scene holds
// the two objects.
class SharingTest : public GameFixture {
protected:
    Modules::ModuleSocial& Social() { return *engine->FindObjectOfType<Modules::ModuleSocial>(); }
    UI::Dialogs::DialogShare& Dialog() { return *engine->FindObjectOfType<UI::Dialogs::DialogShare>(); }
};

TEST_F(SharingTest, ShareTextCarriesTheRankOnlyWhenThereIsOne) {
    auto* leaderboard = engine->FindObjectOfType<Modules::ModuleLeaderboard>();
    auto* language = engine->FindObjectOfType<Modules::ModuleLanguage>();
    ASSERT_TRUE(leaderboard && language);
    // The expected text is put together from the same language keys, so the test does not depend
    // on the wording or the current language.
    const std::string plain = language->GetLocal("share_msg");
    EXPECT_EQ(Social().ShareText(), plain);
    // Rank 0 means no rank and must leave the text as it was before any rank was set.
    leaderboard->SetPlayerRank(0);
    EXPECT_EQ(Social().ShareText(), plain);
    leaderboard->SetPlayerRank(12);
    // The parts are joined with nothing between them, so any space before the number has to be
    // part of the share_rnk text.
    EXPECT_EQ(Social().ShareText(), plain + language->GetLocal("share_rnk") + "12");
}

TEST_F(SharingTest, TheScreenshotIsWrittenAndTheDialogCopiesAndSavesIt) {
    engine->Get<engine::Renderer>();  // frames are drawn, so there is one to capture
    auto& sheet = engine->Get<platform::ShareSheet>();
    // Set before the Save button is used, so the copies land in the test's temporary folder.
    sheet.picturesFolder = (dataDir.path() / "Pictures").string();
    Social().StartSharing();
    Wait(0.5);
    const std::filesystem::path shot = dataDir.path() / "cache" / "screenshot.png";
    ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
    // Decoding the file shows that a complete picture was written, which its mere existence would
    // not.
    const auto picture = engine::Image::LoadPNG(shot.string());
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width(), 0);
    ASSERT_TRUE(Dialog().IsVisible());
    EXPECT_EQ(Dialog().Item().imagePath, shot.string());

    Dialog().btnCopy->onClick.Raise();
    EXPECT_EQ(engine->Get<platform::Clipboard>().LastCopied(), Social().ShareText());
    // Raised twice on purpose. Both saves start from the same screenshot.png, so the second has to
    // find a file name of its own.
    Dialog().btnSave->onClick.Raise();
    Dialog().btnSave->onClick.Raise();
    ASSERT_EQ(sheet.Saved().size(), 2u) << "a second save keeps the first";
    EXPECT_NE(sheet.Saved()[0], sheet.Saved()[1]);
    for (const std::string& saved : sheet.Saved()) {
        EXPECT_EQ(std::filesystem::path(saved).parent_path(), dataDir.path() / "Pictures");
        EXPECT_EQ(std::filesystem::file_size(saved), std::filesystem::file_size(shot));
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The share dialog as the player sees it, in English and Japanese (build/asan/tests/share-out/).
TEST_F(SharingTest, ShareDialogScreenshots) {
    engine->Get<engine::Renderer>();
    auto* language = engine->FindObjectOfType<Modules::ModuleLanguage>();
    ASSERT_TRUE(language);
    // Lies under the working directory rather than the temporary folder, so the pictures are still
    // there to look at after the run.
    const std::filesystem::path shots = std::filesystem::current_path() / "share-out";
    std::filesystem::create_directories(shots);
    for (const std::string code : {"eng", "jpn"}) {
        // SetLanguage takes an index, so the language is searched for by its short code.
        for (std::size_t i = 0; i < language->languages.size(); ++i)
            if (language->languages[i].shortCode == code) language->SetLanguage(static_cast<int>(i));
        Social().StartSharing();
        Wait(1);
        ASSERT_TRUE(Dialog().IsVisible()) << code;
        EXPECT_EQ(Dialog().Item().text, Social().ShareText());
        const std::string shot = (shots / ("share-" + code + ".png")).string();
        ASSERT_TRUE(engine->Get<engine::Window>().SaveScreenshot(shot));
        // Hidden before the next language, so that the visibility check of the next round cannot
        // be met by this round's dialog.
        Dialog().Hide();
        Wait(0.5);
    }
}

TEST_F(SharingTest, AnInvitationHasNoPictureAndCannotBeSaved) {
    Social().ShareInvite();
    // No wait is needed here, unlike after StartSharing, as an invitation has no frame to capture
    // first.
    ASSERT_TRUE(Dialog().IsVisible());
    EXPECT_TRUE(Dialog().Item().imagePath.empty());
    EXPECT_NE(Dialog().Item().text.find(Social().gameWebAddress), std::string::npos);
    EXPECT_FALSE(Dialog().btnSave->interactable);
}

}  // namespace
}  // namespace Tessil::Testing
