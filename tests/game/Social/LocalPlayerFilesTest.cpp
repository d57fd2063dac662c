// The local player's two files: what is written reads back, the record keeps
// its member order, and a damaged or foreign file is no record rather than a
// crash or a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/Match/GameFixture.h"
#include "Modules/Social/LocalPlayerFiles.h"

namespace Tessil::Modules::Social {
namespace {

using Testing::TempDir;

// The stream is a temporary, so it is flushed and closed at the end of the statement and a load
// right after it sees the whole text. Binary mode keeps the bytes as given, without newline
// translation.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The five counters all differ (120, 3, 7, 2, 1), so two fields swapped on the way to or from the
// file show up as a mismatch.
Player SamplePlayer() {
    Player player;
    player.ID = "E9277F1D1EA3F7D7";
    player.Nickname = "Microbe4071";
    player.iconUrl = "https://example.com/a.png";
    player.Rank = 120;
    player.Place = 3;
    player.Wins = 7;
    player.Loses = 2;
    player.GamesLeft = 1;
    player.LastSeen = TicksFromUnixSeconds(1700000000);
    auto image = std::make_shared<engine::Image>(4, 3, engine::Pixel{10, 200, 30, 255});
    // One half-transparent pixel off the middle of the 4 by 3 picture makes the pixel comparison
    // notice lost alpha as well as a flipped picture.
    image->at(1, 2) = {255, 0, 0, 128};
    player.Icon = engine::Sprite::FromImage(image);
    return player;
}

TEST(LocalPlayerFiles, WhatIsSavedReadsBackWithItsIcon) {
    TempDir dir;
    const Player saved = SamplePlayer();
    std::string why;
    ASSERT_TRUE(SaveLocalPlayerFiles(dir.path(), saved, &why)) << why;

    const LocalPlayerFiles read = LoadLocalPlayerFiles(dir.path());
    EXPECT_EQ(read.problem, "");
    ASSERT_TRUE(read.record);
    EXPECT_EQ(read.record->ID, saved.ID);
    EXPECT_EQ(read.record->Nickname, saved.Nickname);
    EXPECT_EQ(read.record->iconUrl, saved.iconUrl);
    EXPECT_EQ(read.record->Rank, 120);
    EXPECT_EQ(read.record->Place, 3);
    EXPECT_EQ(read.record->Wins, 7);
    EXPECT_EQ(read.record->Loses, 2);
    EXPECT_EQ(read.record->GamesLeft, 1);
    EXPECT_EQ(read.record->LastSeen, saved.LastSeen);
    ASSERT_TRUE(read.avatar);
    // Saving takes a sprite but loading gives back a bare image, so the two are compared by their
    // pixels.
    EXPECT_EQ(read.avatar->pixels(), saved.Icon->image->pixels());
}

TEST(LocalPlayerFiles, TheRecordKeepsItsMemberOrder) {
    // ordered_json keeps members in the order of the text. Plain nlohmann::json would sort them by
    // key and hide the order that was written.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(PlayerRecordText(SamplePlayer()));
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Icon", "iconUrl", "ID", "Nickname", "Rank", "Place", "Wins", "Loses",
                                              "GamesLeft", "LastSeen"}));
}

TEST(LocalPlayerFiles, TicksCountFromTheYearOne) {
    // A tick is 100 nanoseconds, so a second has 10000000 of them. From the start of year 1 to
    // 1970 there are 62135596800 seconds, which gives 621355968000000000, and one second more adds
    // 10000000.
    EXPECT_EQ(TicksFromUnixSeconds(0), 621355968000000000);
    EXPECT_EQ(TicksFromUnixSeconds(1), 621355968010000000);
}

TEST(LocalPlayerFiles, MissingFilesGiveNoRecordAndNoComplaint) {
    TempDir dir;
    const LocalPlayerFiles read = LoadLocalPlayerFiles(dir.path());
    EXPECT_FALSE(read.record);
    EXPECT_FALSE(read.avatar);
    // A folder without the files must stay distinguishable from one with damaged files, which does
    // fill problem.
    EXPECT_EQ(read.problem, "");
}

TEST(LocalPlayerFiles, UnknownMembersAndWrongTypesAreIgnored) {
    TempDir dir;
    Write(dir.path() / kRecordFile,
          R"({"ID":"A1","Nickname":7,"Rank":"high","Wins":3,"Loses":99999999999,"extra":[1],"LastSeen":5})");
    // Each bad member falls back alone: the numeric Nickname, the text Rank, and Loses, whose
    // 99999999999 is above the 32-bit limit of 2147483647. ID, Wins and LastSeen beside them are
    // still read.
    const LocalPlayerFiles read = LoadLocalPlayerFiles(dir.path());
    ASSERT_TRUE(read.record);
    EXPECT_EQ(read.record->ID, "A1");
    EXPECT_EQ(read.record->Nickname, "");
    EXPECT_EQ(read.record->Rank, 0);
    EXPECT_EQ(read.record->Wins, 3);
    EXPECT_EQ(read.record->Loses, 0) << "out of range";
    EXPECT_EQ(read.record->LastSeen, 5);
}

TEST(LocalPlayerFiles, DamagedOrForeignFilesAreNoRecord) {
    // The "too deep" text is well-formed JSON and is refused for its nesting alone, and "too
    // large" is one byte over the limit. A FIFO without a writer would block a plain open for
    // reading forever, so the loader has to turn it down before that.
    const struct {
        const char* what;
        // Returns nothing because the FIFO case uses ASSERT_EQ, which needs a function returning
        // void.
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"not JSON", [](const auto& d) { Write(d / kRecordFile, "{\"ID\":"); }},
        {"an array", [](const auto& d) { Write(d / kRecordFile, "[1]"); }},
        {"too deep", [](const auto& d) { Write(d / kRecordFile, "{\"a\":[[[[[[[[1]]]]]]]]}"); }},
        {"too large", [](const auto& d) { Write(d / kRecordFile, std::string(kMaxRecordBytes + 1, ' ')); }},
        {"a folder", [](const auto& d) { std::filesystem::create_directory(d / kRecordFile); }},
        {"a FIFO", [](const auto& d) { ASSERT_EQ(::mkfifo((d / kRecordFile).c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir.path());
        Write(dir.path() / kAvatarFile, "not a picture");
        const LocalPlayerFiles read = LoadLocalPlayerFiles(dir.path());
        EXPECT_FALSE(read.record);
        EXPECT_FALSE(read.avatar);
        EXPECT_NE(read.problem, "");
    }
}

}  // namespace
}  // namespace Tessil::Modules::Social
