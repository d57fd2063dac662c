/*
 * Checks the conversion between screen pixels and world units and the choice of the main camera.
 * The conversion depends on the window's size, the camera's orthographic size and its object's
 * position, with screen y running down and world y up. A headless window supplies the pixel size,
 * so no display is needed.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"

namespace {

using engine::Camera;
using engine::Engine;
using engine::Vec2;
using engine::Vec3;

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    auto e = Engine::CreateManual();
    e->AddService<engine::Window>(engine::WindowOptions{.width = 540, .height = 960, .headless = true});
    auto& object = e->CreateObject("Main Camera");
    object.localPosition = {3, -2, -10};
    auto& camera = object.AddComponent<Camera>();
    camera.orthographicSize = 8;  // 960 px show 16 units: 60 px per unit

    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 60);
    const Vec3 centre = camera.ScreenToWorldPoint({270, 480});
    EXPECT_FLOAT_EQ(centre.x, 3);
    EXPECT_FLOAT_EQ(centre.y, -2);
    EXPECT_FLOAT_EQ(centre.z, -10);
    const Vec3 topLeft = camera.ScreenToWorldPoint({0, 0});  // y down on screen, up in the world
    // The left edge is 270 / 60 = 4.5 units from the centre, and the top edge is the orthographic
    // size, 8 units, above it.
    EXPECT_FLOAT_EQ(topLeft.x, 3 - 4.5f);
    EXPECT_FLOAT_EQ(topLeft.y, -2 + 8);

    for (Vec2 screen : {Vec2{0, 0}, Vec2{540, 960}, Vec2{12.5f, 700}, Vec2{333, 1}}) {
        const Vec2 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
    }
    // One unit right and one up from the camera: 270 + 60 = 330 and 480 - 60 = 420.
    const Vec2 world = camera.WorldToScreenPoint({4, -1, 5});  // z plays no part
    EXPECT_FLOAT_EQ(world.x, 330);
    EXPECT_FLOAT_EQ(world.y, 420);
}

// Rules the cameras out in two different ways, the first through its inactive object and the
// second through its own enabled flag. With no camera left the result is null.
TEST(Camera, MainIsTheFirstActiveEnabledCamera) {
    auto e = Engine::CreateManual();
    EXPECT_EQ(Camera::Main(*e), nullptr);
    auto& first = e->CreateObject("first").AddComponent<Camera>();
    auto& second = e->CreateObject("second").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(*e), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(*e), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(*e), nullptr);
}

}  // namespace
