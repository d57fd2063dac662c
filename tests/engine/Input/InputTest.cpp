// The touches a frame shows for what the window fed between frames: a touch is seen to begin
// and to end, ends once, and no order of events stops the queue for good.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"

namespace input_test {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

// One letter per raw event: d(own), m(ove), u(p) of finger 0; a space ends the frame's feed.
// What each frame shows of finger 0: B(egan), M(oved), S(tationary), E(nded), C(anceled), -(none).
struct Case {
    const char* what;
    const char* feed;
    const char* seen;
};

char Letter(const Input& input) {
    for (const auto& t : input.touches()) {
        if (t.fingerId != 0) continue;
        switch (t.phase) {
            case TouchPhase::Began: return 'B';
            case TouchPhase::Moved: return 'M';
            case TouchPhase::Stationary: return 'S';
            case TouchPhase::Ended: return 'E';
            case TouchPhase::Canceled: return 'C';
        }
    }
    return '-';
}

TEST(Input, ATouchIsSeenToBeginAndEndOnceAndTheQueueNeverStops) {
    const Case cases[] = {
        {"a tap across frames", "d u", "BE-"},
        {"a tap within one frame", "du", "BE-"},
        {"a drag", "d m m u", "BMME-"},
        {"a move after the release, in the release's frame", "d um", "BE-"},
        {"a move after the release, then a tap", "d um d u", "BEBE-"},
        {"down, up, down, up in one frame", "dudu", "BEBE-"},
        {"down, up, down, up with moves in one frame", "dmumdmum", "BEBE-"},
        {"alternations across frames", "d ud ud u", "BEBEBE-"},
        {"alternations with moves across frames", "d umd umd um", "BEBEBE-"},
        {"a second down whose release was lost", "d  d u", "BSCBE-"},
        {"a second down in the frame of the first", "dd u", "BCBE-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = engine::Engine::CreateManual();
        e->log().printToStderr = false;
        Input& input = e->Get<Input>();
        std::string seen;
        bool keySeen = false;
        float x = 100;
        const std::string feed = c.feed;
        size_t at = 0;
        // Feed frame by frame, with a key behind the last event, and let the queue drain.
        const int frames = 20;
        for (int frame = 0; frame < frames; ++frame) {
            for (; at < feed.size() && feed[at] != ' '; ++at) {
                const Vec2 p{x += 7, 200};
                if (feed[at] == 'd') input.PointerDown(0, p);
                if (feed[at] == 'm') input.PointerMove(0, p);
                if (feed[at] == 'u') input.PointerUp(0, p);
            }
            if (at == feed.size()) input.KeyDown(engine::Key::Escape);
            ++at;  // past the frame's end
            e->RunFrames(1);
            seen += Letter(input);
            keySeen = keySeen || input.GetKeyDown(engine::Key::Escape);
        }
        std::string expected = c.seen;
        expected.resize(frames, '-');
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(keySeen) << "the queue stopped";
    }
}

}  // namespace input_test
