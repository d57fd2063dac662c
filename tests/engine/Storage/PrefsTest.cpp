#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"
#include "engine/Core/Engine.h"
#include "engine/Storage/AtomicFile.h"
#include "engine/Storage/ReadFile.h"
#include "engine/Storage/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::LogLevel;
using engine::Prefs;

struct LogLine {
    LogLevel level;
    std::string text;
};

struct PrefsFile : ::testing::Test {
    test_support::TempFolder temp;
    // Must be declared after temp, whose path its initializer uses. A test may point it elsewhere
    // before calling Open().
    fs::path file = temp / "prefs.json";
    std::vector<LogLine> log;

    // A fresh engine whose log lines are kept in `log`, and its preferences on `file`.
    struct Run {
        std::unique_ptr<Engine> engine = Engine::CreateManual();
        // Points to the service added to the engine above, so use it only while this Run is alive.
        Prefs* prefs = nullptr;
    };
    Run Open() {
        Run run;
        run.engine->log().printToStderr = false;
        run.engine->log().OnMessage.Subscribe([this](LogLevel level, std::string text) { log.push_back({level, text}); });
        run.prefs = &run.engine->AddService<Prefs>(file);
        return run;
    }
    // The end of a frame hands its changes to the writer; waiting for it lets the test read the file.
    static void EndFrame(Run& run) {
        run.engine->RunFrames(1);
        run.prefs->WaitForWrites();
    }
    void WriteRaw(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    std::vector<std::string> FilesBeside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PrefsFile, ValuesSurviveIntoTheNextRunBitForBit) {
    // The zero byte is added as a string of its own, because a zero inside the literal would end
    // it there. The other parts need escaping in JSON or take several bytes in UTF-8.
    const std::string text = "quote \" slash \\ newline \n tab \t nul " + std::string(1, '\0') + " 中文 end";
    {
        Run run = Open();
        run.prefs->SetInt("launches", 3);
        run.prefs->SetInt("lowest", std::numeric_limits<int>::min());
        run.prefs->SetInt("highest", std::numeric_limits<int>::max());
        run.prefs->SetFloat("volume", 0.7f);
        run.prefs->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        run.prefs->SetFloat("negativeZero", -0.0f);
        // JSON has no number for NaN or infinity, so these two values check that the file carries
        // them in some other form.
        run.prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        run.prefs->SetFloat("infinity", -std::numeric_limits<float>::infinity());
        run.prefs->SetString("text", text);
        run.prefs->SetString("empty", "");
        run.prefs->SetInt("deleted", 1);
        run.prefs->DeleteKey("deleted");
    }
    // The first run ended with its block, so everything read from here on comes from the file.
    Run run = Open();
    const Prefs& p = *run.prefs;
    EXPECT_EQ(p.GetInt("launches"), 3);
    EXPECT_EQ(p.GetInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(p.GetInt("highest"), std::numeric_limits<int>::max());
    EXPECT_EQ(p.GetFloat("volume"), 0.7f);
    EXPECT_EQ(p.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // Comparing with == would not do, since -0.0f equals 0.0f. The default of 1 has no sign bit,
    // so a lost key fails as well. NaN needs isnan because it is not equal even to itself.
    EXPECT_TRUE(std::signbit(p.GetFloat("negativeZero", 1)));
    EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
    EXPECT_EQ(p.GetFloat("infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.GetString("text"), text);
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_FALSE(p.HasKey("deleted"));
    EXPECT_TRUE(log.empty());
}

TEST_F(PrefsFile, EachKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    Run run = Open();
    Prefs& p = *run.prefs;
    p.SetInt("n", 5);
    EXPECT_EQ(p.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(p.GetString("n", "none"), "none");
    p.SetString("n", "five");  // replaces the int
    EXPECT_EQ(p.GetInt("n", -1), -1);
    EXPECT_EQ(p.GetString("n"), "five");
    EXPECT_EQ(p.GetInt("absent", 9), 9);
    EXPECT_EQ(p.GetString("absent"), "");
    EXPECT_FALSE(p.HasKey("absent"));
    EndFrame(run);
    EXPECT_EQ(Open().prefs->GetString("n"), "five");
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("n"));
    EndFrame(run);
    EXPECT_FALSE(Open().prefs->HasKey("n"));
}

TEST_F(PrefsFile, AFramesChangesAreWrittenOnceAtItsEndAndAnUnchangedValueWritesNothing) {
    Run run = Open();
    for (int i = 1; i <= 30; ++i) run.prefs->SetInt("a", i);  // a count-up within one frame
    run.prefs->SetInt("b", 2);
    EXPECT_FALSE(fs::exists(file)) << "written before the frame ended";
    EndFrame(run);
    EXPECT_EQ(Open().prefs->GetInt("a"), 30);  // a second reader sees it without any save call
    EXPECT_EQ(Open().prefs->GetInt("b"), 2);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    run.prefs->SetInt("a", 30);
    EndFrame(run);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);  // a write would have renamed a new file into place
    run.prefs->SetInt("a", 31);
    EndFrame(run);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(FilesBeside(), std::vector<std::string>{"prefs.json"});  // no temporary file left
}

// What must not wait for the end of a frame: losing the focus (the system may end a game in the
// background without a word), quitting, and an explicit save.
TEST_F(PrefsFile, FocusLossQuittingAndSaveWriteAtOnce) {
    const std::vector<std::pair<const char*, std::function<void(Run&)>>> cases = {
        {"focus lost", [](Run& run) { run.engine->OnFocusChanged.Raise(false); }},
        {"quit", [](Run& run) { run.engine.reset(); }},
        {"save", [](Run& run) { EXPECT_TRUE(run.prefs->Save()); }},
    };
    int value = 0;
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        Run run = Open();
        run.prefs->SetInt("v", ++value);
        act(run);
        EXPECT_EQ(Open().prefs->GetInt("v"), value);
    }
}

TEST_F(PrefsFile, ADamagedFileIsKeptAsideReportedOnceAndDefaultsUsed) {
    const std::vector<std::string> damaged = {
        "", "{\"version\": 1, \"values\": {\"a\": {\"int\": 1}", "[]", "{\"values\": {}}",
        "{\"version\": 1, \"values\": {\"a\": {\"int\": 1.5}}}",
        "{\"version\": 1, \"values\": {\"a\": {\"int\": 4294967296}}}",
        "{\"version\": 1, \"values\": {\"a\": {\"bool\": true}}}",
        "{\"version\": 1, \"values\": {\"a\": {\"int\": 1, \"string\": \"x\"}}}",
        "{\"version\": 1e400}",  // out of range: the reader throws something other than a parse error
        "{\"version\": 1, \"values\": {\"a\": {\"float\": -1e400}}}",
        "{\"version\": 1, \"values\": {}, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
        "{\"version\": 1, \"values\": {\"a\": {\"string\": \"\xff\"}}}",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE("file: " + bytes);
        for (const auto& entry : fs::directory_iterator(temp.path())) fs::remove(entry.path());
        log.clear();
        WriteRaw(bytes);
        Run run = Open();
        EXPECT_EQ(run.prefs->GetInt("a", 7), 7);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].level, LogLevel::Warning);
        EXPECT_NE(log[0].text.find(file.string()), std::string::npos) << log[0].text;

        const std::vector<std::string> names = FilesBeside();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("prefs.json.damaged-", 0), 0u) << names[0];
        EXPECT_NE(log[0].text.find(names[0]), std::string::npos) << log[0].text;
        std::ifstream kept(temp / names[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);  // byte for byte

        run.prefs->SetInt("a", 2);  // the next write makes a good file again
        EndFrame(run);
        EXPECT_EQ(Open().prefs->GetInt("a"), 2);
    }
}

TEST_F(PrefsFile, DamagedFilesNeverOverwriteOneAnother) {
    WriteRaw("first damage");
    // Opening is enough to move the damaged file aside, which frees the name for the next
    // WriteRaw.
    Open();
    WriteRaw("second damage");  // within the same second: the aside name must differ
    Open();
    std::vector<std::string> contents;
    for (const std::string& name : FilesBeside()) {
        std::ifstream in(temp / name, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

TEST_F(PrefsFile, AFailedWriteIsAnErrorAndTheValuesStayInMemory) {
    file = temp / "not-a-folder" / "prefs.json";
    std::ofstream(temp / "not-a-folder") << "a plain file where the folder should be";
    Run run = Open();
    run.prefs->SetInt("kept", 4);
    EndFrame(run);
    EXPECT_EQ(run.prefs->GetInt("kept"), 4);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LogLevel::Error);
    EXPECT_NE(log[0].text.find("prefs.json"), std::string::npos) << log[0].text;
    EXPECT_FALSE(run.prefs->Save());

    // Once writing works again, setting the same value still reaches the file.
    fs::remove(temp / "not-a-folder");
    run.prefs->SetInt("kept", 4);
    EndFrame(run);
    EXPECT_EQ(Open().prefs->GetInt("kept"), 4);
}

TEST_F(PrefsFile, ALeftoverTemporaryFromAKilledWriteIsIgnoredAndSwept) {
    { Open().prefs->SetString("name", "before"); }
    // A writer that died half-way: its process is gone, its temporary file is not.
    const pid_t dead = ::fork();
    // Leaves without running the exit handlers or flushing the output buffers that the child
    // copied from the test process.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    // The process id in the name tells whether the writer still runs. The child had to be waited
    // for first, because an ended process that nobody has waited for still counts as existing.
    const fs::path leftover = temp / ("prefs.json.tmp-" + std::to_string(dead) + "-1");
    std::ofstream(leftover) << "{\"version\": 1, \"values\": {\"name\": {\"str";
    // One of a writer that still runs (this process) stays: it may be about to rename it.
    const fs::path live = temp / ("prefs.json.tmp-" + std::to_string(::getpid()) + "-99");
    std::ofstream(live) << "{}";

    Run run = Open();
    EXPECT_EQ(run.prefs->GetString("name"), "before");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(live));
}

// A child rewrites the file as fast as it can and is killed at a random moment, again and again:
// the file must always parse, and hold one of the values the child had written.
TEST_F(PrefsFile, KillingAWriterAtAnyMomentLeavesTheOldOrTheNewFile) {
    std::mt19937 random(20240611);  // fixed: the same moments every run
    int previous = -1;
    for (int round = 0; round < 40; ++round) {
        // The child says when its first write is whole, so a busy machine that is slow to start it
        // cannot turn every round into a kill before anything was written.
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            auto engine = Engine::CreateManual();
            engine->log().printToStderr = false;
            Prefs& prefs = engine->AddService<Prefs>(file);
            int counter = prefs.GetInt("counter");
            for (bool first = true;; first = false) {
                ++counter;
                prefs.SetInt("counter", counter);
                prefs.SetString("mirror", std::string(static_cast<size_t>(counter % 512), 'x'));
                if (first) {
                    prefs.Save();
                    const char ready = 1;
                    if (::write(started[1], &ready, 1) != 1) ::_exit(1);
                }
                engine->RunFrames(1);
            }
        }
        ::close(started[1]);
        char ready = 0;
        ASSERT_EQ(::read(started[0], &ready, 1), 1) << "round " << round << ": the writer never started";
        ::close(started[0]);
        ::usleep(std::uniform_int_distribution<useconds_t>(200, 5000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        log.clear();
        std::string error;
        const auto text = engine::ReadWholeFile(file, &error);
        if (!text) continue;  // killed before its first write
        Run run = Open();
        ASSERT_TRUE(log.empty()) << "round " << round << ": " << log[0].text;
        const int counter = run.prefs->GetInt("counter", -1);
        EXPECT_GE(counter, previous) << "round " << round;  // never back to an older file
        previous = counter;
    }
    EXPECT_GT(previous, 0);
    for (const std::string& name : FilesBeside()) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
}

// Not even looked into: a FIFO (nothing would ever write to it, so reading it would hang the
// start) and a file far too large to be preferences.
TEST_F(PrefsFile, WhatCannotBeReadSafelyIsSetAsideAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"Fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "FIFO"},
        {"TooLarge", [&] { WriteRaw(std::string(Prefs::kMaxFileBytes + 1, ' ')); }, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(temp.path())) fs::remove(entry.path());
        log.clear();
        c.make();
        Run run = Open();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].text.find(c.why), std::string::npos) << log[0].text;
        const std::vector<std::string> names = FilesBeside();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("prefs.json.damaged-", 0), 0u) << names[0];
        run.prefs->SetInt("a", 2);
        EndFrame(run);
        EXPECT_EQ(Open().prefs->GetInt("a"), 2);
    }
}

// With no file there is nothing that could fail to be written, so Save() reports success.
TEST(Prefs, AnEmptyPathKeepsValuesInMemoryOnly) {
    auto e = Engine::CreateManual();
    Prefs& prefs = e->AddService<Prefs>(fs::path());
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_TRUE(prefs.Save());
}

}  // namespace
