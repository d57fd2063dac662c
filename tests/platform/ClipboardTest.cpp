// A clipboard nobody chose only records: tests and scripted runs never touch
// what the person at the machine copied, yet can tell what the game copied.
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "platform/Clipboard.h"

namespace platform {
namespace {

TEST(Clipboard, AClipboardNobodyChoseRecordsTheLastCopy) {
    auto engine = engine::Engine::CreateManual();
    engine->log().printToStderr = false;
    Clipboard& clipboard = engine->Get<Clipboard>();
    EXPECT_EQ(clipboard.GetMode(), Clipboard::Mode::Record);
    EXPECT_EQ(clipboard.LastCopied(), "");
    EXPECT_TRUE(clipboard.Copy("E9277F1D1EA3F7D7"));
    EXPECT_TRUE(clipboard.Copy("ABCD"));
    EXPECT_EQ(clipboard.LastCopied(), "ABCD");
}

}  // namespace
}  // namespace platform
