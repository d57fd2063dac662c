/*
 * Builds the screen shown during the search for an opponent: two bacteria circling each other, a
 * status text and a cancel button, all handed to ViewGameFinder by pointer. The animation is made
 * in code. Its tracks address the objects by the names "Blue" and "Red", so the names in
 * SearchClips and those of the images under "search" must stay the same.
 */
#include "Scene/BuildGameFinder.h"

#include <memory>

#include "Art/BoardArt.h"
#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/Anim/AnimData.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "Scene/SceneKit.h"
#include "UI/Views/ViewGameFinder.h"

namespace Tessil::Scene {

namespace {

using engine::AnimChannel;
using engine::AnimClip;
using engine::AnimKey;
using engine::AnimTrack;
using engine::Ease;
using engine::GameObject;
namespace Palette = Art::Palette;
using Kit::At;
using Kit::Image;
using Kit::Label;
using Kit::Localize;

constexpr float kOrbit = 120;      // the radius the two bacteria circle at
constexpr float kLap = 1.6f;       // seconds for one lap
constexpr float kPopIn = 0.35f;    // the entrance

AnimTrack Track(const std::string& bone, AnimChannel channel, std::vector<AnimKey> keys) {
    return AnimTrack{bone, channel, std::move(keys)};
}

// One bacterium's lap, starting on the side `start` (+1 right, -1 left): a circle as eased quarters.
std::vector<AnimTrack> Lap(const std::string& bone, float start) {
    // A negative start mirrors both axes, which keeps the two on opposite sides: 0.4 s into the
    // lap Blue is at (0, 120) and Red at (0, -120).
    const float r = kOrbit * start;
    // X turns round at half a lap, Y at a quarter and three quarters; the sine easing between
    // these keys gives the circle. The last key equals the first, so the lap repeats without a
    // jump.
    return {Track(bone, AnimChannel::X, {{0, r, Ease::InOutSine}, {kLap / 2, -r, Ease::InOutSine}, {kLap, r}}),
            Track(bone, AnimChannel::Y,
                  {{0, 0, Ease::OutSine}, {kLap / 4, r, Ease::InOutSine}, {3 * kLap / 4, -r, Ease::InSine}, {kLap, 0}})};
}

// "Search-0" pops the pair in, "Search-1" circles them round each other for as long as the search lasts.
std::shared_ptr<const engine::AnimData> SearchClips() {
    auto data = std::make_shared<engine::AnimData>();
    AnimClip in{"Search-0", kPopIn, {}, 0};
    for (const char* bone : {"Blue", "Red"}) {
        // OutBack goes a little past full size before it settles at 1.
        in.tracks.push_back(Track(bone, AnimChannel::ScaleX, {{0, 0, Ease::OutBack}, {kPopIn, 1}}));
        in.tracks.push_back(Track(bone, AnimChannel::ScaleY, {{0, 0, Ease::OutBack}, {kPopIn, 1}}));
    }
    // A single key holds the position through the entrance. It has to be the point where the lap
    // starts, 120 for Blue and -120 for Red, or the pair would jump when "Search-1" takes over.
    in.tracks.push_back(Track("Blue", AnimChannel::X, {{0, kOrbit}}));
    in.tracks.push_back(Track("Red", AnimChannel::X, {{0, -kOrbit}}));
    data->clips.push_back(std::move(in));
    AnimClip loop{"Search-1", kLap, {}, 0};
    // The tracks can be moved out because the temporary vector lives until the loop ends.
    for (auto& track : Lap("Blue", 1)) loop.tracks.push_back(std::move(track));
    for (auto& track : Lap("Red", -1)) loop.tracks.push_back(std::move(track));
    data->clips.push_back(std::move(loop));
    return data;
}

}  // namespace

void BuildGameFinderScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& finder = static_cast<UI::Views::ViewGameFinder&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = finder.gameObject();

    GameObject& panel = At(engine, root, "panel", Kit::kCentre, {0, 80}, {900, 900});
    Image(panel, art.panel, true, true);

    // Only a centre to circle round, so its own size hardly matters. The images reach 120 + 85 =
    // 205 units from it along each axis, inside the 900 unit panel.
    GameObject& search = At(engine, panel, "search", Kit::kCentre, {0, 150}, {10, 10});
    const Art::BacteriumArt blue = Art::DrawBacteriumArt(true);
    const Art::BacteriumArt red = Art::DrawBacteriumArt(false);
    Image(At(engine, search, "Blue", Kit::kCentre, {0, 0}, {170, 170}), blue.body, false);
    Image(At(engine, search, "Red", Kit::kCentre, {0, 0}, {170, 170}), red.body, false);
    auto& animation = search.AddComponent<engine::ClipAnimation>();
    animation.data = SearchClips();
    finder.animation = &animation;

    GameObject& status = At(engine, panel, "status", {0.5f, 0}, {0, 260}, {820, 110});
    finder.txtStatus = &Label(engine, status, "txtStatus", {56, Palette::UiInk});

    Kit::ButtonStyle cancel;
    cancel.face = art.buttonDanger;
    cancel.captionId = "lbl_msgbox_cancel";
    cancel.fontSize = 58;
    // Covers 35 to 185 units above the panel's bottom edge, which leaves 20 below the status text.
    finder.btnCancel = Kit::MakeButton(engine, panel, "btnCancel", {0.5f, 0}, {0, 110}, {480, 150}, cancel).button;
}

}  // namespace Tessil::Scene
