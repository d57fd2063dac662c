/*
 * Reads one path of each kind with ReadWholeFile and compares both the result and the error text.
 * There are three outcomes: the bytes, a silent "not there", and a refusal with a reason. Each
 * path is created by its case's function just before the read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "TempFolder.h"
#include "engine/Storage/ReadFile.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsRegularFilesUpToTheBoundAndRefusesEverythingElseAtOnce) {
    test_support::TempFolder temp;
    const auto writeFile = [&](const char* name, const std::string& bytes) {
        std::ofstream(temp / name, std::ios::binary) << bytes;
        return temp / name;
    };
    // The explicit length 5 keeps the zero byte, at which the literal would otherwise end. The
    // file is 100005 bytes long.
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(100000, 'x');  // binary-safe, past one buffer
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        // The largest size still accepted: 5 bytes pass a bound of 5, and an empty file passes a
        // bound of 0.
        size_t maxBytes;
        std::optional<std::string> expected;
        const char* why;  // part of the error; "" for none
    };
    const std::vector<Case> cases = {
        {"Regular", [&] { return writeFile("a", bytes); }, engine::kDefaultMaxFileBytes, bytes, ""},
        {"Empty", [&] { return writeFile("e", ""); }, 0, "", ""},
        {"ExactlyTheBound", [&] { return writeFile("b", "12345"); }, 5, "12345", ""},
        {"OneByteOver", [&] { return writeFile("c", "123456"); }, 5, std::nullopt, "larger than 5 bytes"},
        {"Missing", [&] { return temp / "none"; }, 10, std::nullopt, ""},
        {"ThroughAFile", [&] { return writeFile("f", "x") / "inside"; }, 10, std::nullopt, ""},
        {"Folder", [&] { return temp.path(); }, 10, std::nullopt, "folder"},
        // Nothing writes to it: a blocking open or read would hang here for ever.
        {"Fifo", [&] { ::mkfifo((temp / "fifo").c_str(), 0600); return temp / "fifo"; }, 10, std::nullopt, "FIFO"},
        {"Device", [] { return fs::path("/dev/zero"); }, 10, std::nullopt, "device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error = "unset";
        EXPECT_EQ(engine::ReadWholeFile(c.make(), &error, c.maxBytes), c.expected);
        // Success leaves the caller's string untouched, so it still says "unset". A missing file
        // clears it, which lets a caller tell absence from a refusal.
        if (*c.why == '\0') EXPECT_EQ(error, c.expected ? "unset" : "");
        else EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
