// The device's secret id: made once, kept for later runs readable by the
// owner alone, and made afresh only when what is kept is no id.
#include "platform/Backend/DeviceId.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/Storage/TempFolder.h"

namespace platform {
namespace {

TEST(DeviceIdTest, IsMadeOnceAndKeptForTheOwnerOnly) {
    test_support::TempFolder folder;
    const auto dataDir = folder / "data";  // not there yet: the first run makes it
    std::string why;
    const std::string id = LoadOrCreateDeviceId(dataDir, &why);
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_TRUE(IsDeviceId(id)) << id;
    EXPECT_EQ(LoadOrCreateDeviceId(dataDir), id) << "a later run signs in as the same device";

    struct stat info {};
    ASSERT_EQ(::stat((dataDir / kDeviceIdFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test_support::TempFolder other;
    EXPECT_NE(LoadOrCreateDeviceId(other.path()), id) << "another device gets an id of its own";
}

TEST(DeviceIdTest, WhatIsNoIdIsReplacedAndAnUnwritableFolderStillGivesOneForTheRun) {
    for (const char* kept : {"", "not hex at all, not at all......", "0123", "0123456789ABCDEF0123456789ABCDEF"}) {
        test_support::TempFolder folder;
        std::ofstream(folder / kDeviceIdFileName) << kept;
        const std::string id = LoadOrCreateDeviceId(folder.path());
        EXPECT_TRUE(IsDeviceId(id)) << kept;
        EXPECT_EQ(LoadOrCreateDeviceId(folder.path()), id) << kept;
    }

    test_support::TempFolder folder;
    std::ofstream(folder / "file") << "x";
    std::string why;
    const std::string id = LoadOrCreateDeviceId(folder / "file", &why);  // a file where the folder should be
    EXPECT_TRUE(IsDeviceId(id));
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace platform
