/*
 * Checks the animation data on its own, with no engine or scene: first how a track turns a time
 * into a value, then how JSON text becomes clips and goes back to text. The JSON tests go through
 * FromJson, which gives an empty result and an error text when it refuses a document, so the
 * success paths print that text if they fail. Values wanted from a track are worked out by hand
 * from its keys, apart from one that uses the ease function itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Anim/AnimData.h"

namespace {

using engine::AnimChannel;
using engine::AnimData;
using engine::AnimKey;
using engine::AnimTrack;
using engine::Ease;

// A key's ease shapes the segment that starts at that key, not the one that ends there. At time
// 1.5 the key at 1 rules with InQuad, so the value is 0 + 10 x 0.5 x 0.5 = 2.5; the OutBack on the
// key at 2 counts only from there on.
TEST(AnimTrack, ValueAtFollowsEachSegmentsEase) {
    AnimTrack track;
    // The two keys at time 3 make a segment of no length, which the lookup must get past without
    // dividing by zero. The keys that name no ease rely on the default.
    track.keys = {{1, 0, Ease::InQuad}, {2, 10, Ease::OutBack}, {3, 20}, {3, 50}, {4, 30}};
    struct Case {
        float time;
        float expected;
    };
    const Case cases[] = {
        {0, 0},          // before the first key: its value
        {1, 0},
        {1.5f, 2.5f},    // InQuad half-way: a quarter of the way
        {2, 10},
        {2.7f, 10 + 10 * engine::EaseValue(Ease::OutBack, 0.7f)},  // overshoots 20 on its way
        {3, 50},         // two keys at one time: a step to the later one
        {3.5f, 40},      // Linear, the default
        {9, 30},         // after the last key: its value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time));
        EXPECT_NEAR(track.ValueAt(c.time), c.expected, 1e-5f);
    }
    // The table's value for 2.7 comes from EaseValue, so a flat OutBack would still agree with
    // itself there. This line demands separately that the result passes the segment's end value,
    // 20.
    EXPECT_GT(track.ValueAt(2.7f), 20.0f);
    // A track without keys gives 0 rather than reading a key that is not there.
    EXPECT_EQ(AnimTrack{}.ValueAt(1), 0.0f);
}

// Optional members are left out here and there in the text so that their defaults show up, and the
// last part writes the data out and reads it again.
TEST(AnimJson, ReadsTheDocumentedFormWithDefaultsAndWritesWhatItReads) {
    const char* text = R"({
      "clips": [
        { "name": "in", "duration": 0.4, "loopStart": 0.25, "tracks": [
            { "bone": "Body", "channel": "scaleX", "keys": [
                { "time": 0, "value": 0, "ease": "outBack" }, { "time": 0.28, "value": 1.12 } ] },
            { "channel": "ALPHA", "keys": [ { "time": 0, "value": 1 } ] } ] },
        { "name": "idle", "tracks": [
            { "bone": "Eye", "channel": "x", "keys": [ { "time": 0.5, "value": 1 }, { "time": 1.5, "value": 0 } ] } ] }
      ]
    })";
    std::string error;
    const auto data = AnimData::FromJson(text, &error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->clips.size(), 2u);
    const engine::AnimClip* in = data->Find("in");
    ASSERT_TRUE(in);
    EXPECT_FLOAT_EQ(in->duration, 0.4f);
    EXPECT_FLOAT_EQ(in->loopStart, 0.25f);
    ASSERT_EQ(in->tracks.size(), 2u);
    EXPECT_EQ(in->tracks[0].bone, "Body");
    EXPECT_EQ(in->tracks[0].channel, AnimChannel::ScaleX);
    // The text says "outBack" and "scaleX" while the second track says "ALPHA", so names are
    // matched without regard to the case of their letters.
    EXPECT_EQ(in->tracks[0].keys[0], (AnimKey{0, 0, Ease::OutBack}));
    EXPECT_EQ(in->tracks[0].keys[1].ease, Ease::Linear);
    // A track with no bone member keeps an empty name, which ClipAnimation takes as the object
    // that holds the component.
    EXPECT_EQ(in->tracks[1].bone, "");
    EXPECT_EQ(in->tracks[1].channel, AnimChannel::Alpha);
    EXPECT_FLOAT_EQ(data->Find("idle")->duration, 1.5f);  // no duration: the last key's time
    EXPECT_EQ(data->Find("idle")->loopStart, 0);          // no loop start: the whole clip loops
    EXPECT_EQ(data->Find("missing"), nullptr);

    const std::string written = data->ToJson();
    // The comma is part of the search: "0.28" alone would also be found inside a longer decimal
    // such as 0.2800000011920929.
    EXPECT_NE(written.find("0.28,"), std::string::npos) << written;  // short decimals, not 0.2800000011920929
    const auto reread = AnimData::FromJson(written, &error);
    ASSERT_TRUE(reread) << error;
    // The comparison covers the filled-in defaults too, so idle must still have its duration of
    // 1.5 after the round trip.
    EXPECT_EQ(*reread, *data);
}

// Syntax errors are placed by line and column, and errors of content by the path to the member,
// with array positions counted from 0.
TEST(AnimJson, ErrorsSayWhereAndWhat) {
    struct Case {
        const char* text;
        const char* expected;  // a part of the error
    };
    const Case cases[] = {
        {"{\n  \"clips\": [\n    { \"name\": \"a\" \"tracks\": [] }\n  ]\n}", "line 3, column 26"},
        {"", "line 1, column 1"},
        {R"({"clips": [{"name": "a", "tracks": []}], "extra": 1})", "extra: unknown member"},
        {R"([1, 2])", "expected an object"},
        {R"({})", "clips: missing"},
        {R"({"clips": {}})", "clips: expected an array"},
        {R"({"clips": [{"tracks": []}]})", "clips[0].name: missing"},
        {R"({"clips": [{"name": "", "tracks": []}]})", "clips[0].name: must not be empty"},
        {R"({"clips": [{"name": "a", "tracks": []}, {"name": "a", "tracks": []}]})",
         "clips[1].name: another clip is named \"a\""},
        {R"({"clips": [{"name": "a", "duration": -1, "tracks": []}]})", "clips[0].duration: must not be negative"},
        {R"({"clips": [{"name": "a", "duration": "1", "tracks": []}]})", "clips[0].duration: expected a number"},
        {R"({"clips": [{"name": "a", "duration": 1, "loopStart": 1, "tracks": []}]})",
         "clips[0].loopStart: must be at least 0 and less than the duration"},
        {R"({"clips": [{"name": "a", "duration": 1, "loopStart": -0.5, "tracks": []}]})",
         "clips[0].loopStart: must be at least 0 and less than the duration"},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "skew", "keys": [{"time": 0, "value": 0}]}]}]})",
         "clips[0].tracks[0].channel: unknown channel \"skew\""},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "x", "keys": []}]}]})",
         "clips[0].tracks[0].keys: needs at least one key"},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "x", "bone": 3, "keys": [{"time": 0, "value": 0}]}]}]})",
         "clips[0].tracks[0].bone: expected a string"},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "x", "keys": [{"time": 0, "value": 0, "ease": "Wobble"}]}]}]})",
         "clips[0].tracks[0].keys[0].ease: unknown ease \"Wobble\""},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "y", "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]}]})",
         "clips[0].tracks[0].keys[1].time: earlier than the key before it"},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "y", "keys": [{"time": 0}]}]}]})",
         "clips[0].tracks[0].keys[0].value: missing"},
        {R"({"clips": [{"name": "a", "tracks": [{"channel": "y", "keys": [{"time": 0, "value": 1e300}]}]}]})",
         "clips[0].tracks[0].keys[0].value: number out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(AnimData::FromJson(c.text, &error));
        // Only a part of the message is compared, so its wording around that part may change
        // without breaking the test.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_FALSE(AnimData::FromJson("{", nullptr));  // no error wanted: still no crash
}

}  // namespace
