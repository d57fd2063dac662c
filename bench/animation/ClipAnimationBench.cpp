// What clip animation costs per frame: creatures of a few bones, each
// playing a looping clip, advanced by whole engine frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Anim/ClipAnimation.h"
#include "engine/Core/Engine.h"
#include "engine/Render/SpriteRenderer.h"

namespace {

using engine::AnimChannel;
using engine::AnimTrack;
using engine::Ease;

// Builds the one clip that both benches play. Its six tracks are addressed by name to Body, EyeL,
// EyeR, LidL and LidR, so the parts created below must keep these names.
std::shared_ptr<const engine::AnimData> Clips() {
    auto data = std::make_shared<engine::AnimData>();
    engine::AnimClip breathe{"breathe", 2.0f, {}};
    // The first and last keys are equal, so the loop restarts without a jump; the body is 5%
    // larger halfway, at 1 s.
    const std::vector<engine::AnimKey> scale{{0, 1, Ease::InOutSine}, {1, 1.05f, Ease::InOutSine}, {2, 1}};
    breathe.tracks.push_back(AnimTrack{"Body", AnimChannel::ScaleX, scale});
    breathe.tracks.push_back(AnimTrack{"Body", AnimChannel::ScaleY, scale});
    for (const char* eye : {"EyeL", "EyeR"})
        breathe.tracks.push_back(AnimTrack{eye, AnimChannel::X, {{0, 0, Ease::InOutSine}, {0.5f, 0.03f}, {1.5f, -0.03f}, {2, 0}}});
    // The lid is clear until 1.0 s, opaque at 1.1 s and clear again at 1.2 s: one quick blink per
    // two-second loop.
    for (const char* lid : {"LidL", "LidR"})
        breathe.tracks.push_back(AnimTrack{lid, AnimChannel::Alpha, {{0, 0}, {1.0f, 0, Ease::InQuad}, {1.1f, 1, Ease::OutQuad}, {1.2f, 0}}});
    data->clips.push_back(std::move(breathe));
    return data;
}

void BM_FrameWithCreatures(benchmark::State& state) {
    auto e = engine::Engine::CreateManual();
    e->RunFrames(1);
    const auto clips = Clips();
    const auto count = static_cast<int>(state.range(0));
    // Each creature is six objects driven by six tracks, so Arg(500) means 3000 of each.
    for (int i = 0; i < count; ++i) {
        engine::GameObject& root = e->CreateObject("Bacteria");
        engine::GameObject& body = e->CreateObject("Body", &root);
        body.AddComponent<engine::SpriteRenderer>();
        for (const char* part : {"EyeL", "EyeR", "LidL", "LidR"})
            e->CreateObject(part, &body).AddComponent<engine::SpriteRenderer>();
        auto& anim = root.AddComponent<engine::ClipAnimation>();
        // All creatures share one AnimData. Play comes last because it looks the clip up in data
        // and binds its tracks to parts that must already exist.
        anim.data = clips;
        anim.Play("breathe", true);
    }
    for (auto _ : state) e->RunFrames(1);
    // Items are creature-frames, which keeps the rates of the two sizes comparable.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithCreatures)->Arg(50)->Arg(500);

// Starting a clip: the rest-pose reset and track binding that every Play does.
void BM_Play(benchmark::State& state) {
    auto e = engine::Engine::CreateManual();
    engine::GameObject& root = e->CreateObject("Bacteria");
    engine::GameObject& body = e->CreateObject("Body", &root);
    for (const char* part : {"EyeL", "EyeR", "LidL", "LidR"}) e->CreateObject(part, &body);
    auto& anim = root.AddComponent<engine::ClipAnimation>();
    anim.data = Clips();
    // No frame runs between calls, so only the start is timed, not the playback.
    for (auto _ : state) anim.Play("breathe", false);
}
BENCHMARK(BM_Play);

}  // namespace
