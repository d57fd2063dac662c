/*
 * Asks which collider lies under a world point and in what order several are returned. A hit
 * depends on the shape after the transforms of all parents, on being active and enabled, and on
 * depth: the smallest z comes first and, at equal z, the object created last. An optional limit on
 * z leaves out whatever lies beyond it. Colliders are queried straight after they are created or
 * changed, with no frame run in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Physics2D/Physics2D.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Engine;
using engine::GameObject;
using engine::PolygonCollider2D;
using engine::Vec2;
namespace Physics2D = engine::Physics2D;

// Makes a unit square centred on the object, so it reaches 0.5 to each side of its position.
GameObject& Box(Engine& e, const char* name, engine::Vec3 position, GameObject* parent = nullptr) {
    GameObject& o = e.CreateObject(name, parent);
    o.localPosition = position;
    o.AddComponent<BoxCollider2D>().size = {1, 1};
    return o;
}

TEST(Physics2D, DepthReachRuleHidesObjectsBeyondMaxZ) {
    auto e = Engine::CreateManual();
    GameObject& board = e->CreateObject("board");
    GameObject& cell = Box(*e, "cell", {0, 0, 0}, &board);
    EXPECT_EQ(&Physics2D::OverlapPoint(*e, {0.2f, 0.2f}, 99)->gameObject(), &cell);
    // Only the parent moves, so the cell is missed because its world z counts, not its own z of 0.
    board.localPosition.z = 100;  // how the game hides the board
    EXPECT_EQ(Physics2D::OverlapPoint(*e, {0.2f, 0.2f}, 99), nullptr);
    // The limit is inclusive: an object at exactly z 100 is still hit.
    EXPECT_NE(Physics2D::OverlapPoint(*e, {0.2f, 0.2f}, 100), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint(*e, {0.2f, 0.2f}), nullptr);  // no limit
}

TEST(Physics2D, NearestWinsThenLastCreated) {
    auto e = Engine::CreateManual();
    GameObject& cell = Box(*e, "cell", {0, 0, 0});
    GameObject& piece = Box(*e, "piece", {0, 0, -5});
    // Spans x from -0.1 to 0.9, while the other two span -0.5 to 0.5. The point at 0.2 therefore
    // lies in all three and the one at -0.3 in just the first two.
    GameObject& later = Box(*e, "later", {0.4f, 0, -5});
    EXPECT_EQ(&Physics2D::OverlapPoint(*e, {0.2f, 0}, 99)->gameObject(), &later);   // same z: the last created
    EXPECT_EQ(&Physics2D::OverlapPoint(*e, {-0.3f, 0}, 99)->gameObject(), &piece);  // only piece and cell: smaller z
    const auto all = Physics2D::OverlapPointAll(*e, {0.2f, 0}, 99);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(&all[0]->gameObject(), &later);
    EXPECT_EQ(&all[1]->gameObject(), &piece);
    EXPECT_EQ(&all[2]->gameObject(), &cell);
}

TEST(Physics2D, InactiveDisabledRemovedAndZeroScaleAreNotHit) {
    auto e = Engine::CreateManual();
    GameObject& parent = e->CreateObject("parent");
    GameObject& o = Box(*e, "o", {0, 0, 0}, &parent);
    const Vec2 p{0.1f, 0.1f};
    // Proves that the point hits to begin with. Each change below is undone before the next, so
    // each miss has a single cause.
    ASSERT_NE(Physics2D::OverlapPoint(*e, p), nullptr);

    parent.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(*e, p), nullptr);
    parent.SetActive(true);

    o.GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint(*e, p), nullptr);
    o.GetComponent<BoxCollider2D>()->SetEnabled(true);

    o.localScale = {0, 0, 1};  // appearing from nothing
    EXPECT_EQ(Physics2D::OverlapPoint(*e, p), nullptr);
    o.localScale = {1, 1, 1};

    o.RemoveComponent(o.GetComponent<BoxCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint(*e, p), nullptr);
}

TEST(Physics2D, ShapesFollowTheWorldTransform) {
    auto e = Engine::CreateManual();
    GameObject& board = e->CreateObject("board");
    board.localPosition = {10, 0, 0};
    board.localScale = {2, 2, 1};
    GameObject& hex = e->CreateObject("hex", &board);
    hex.localPosition = {1, 0, 0};  // world (12, 0)
    std::vector<Vec2> points;
    // Places a vertex every 60 degrees starting on the x axis, which puts corners at the left and
    // right and flat edges at the top and bottom. The board's scale of 2 doubles the radius to 1
    // in the world.
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 3;
        points.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});  // flat-topped, local radius 0.5
    }
    hex.AddComponent<PolygonCollider2D>().points = points;
    GameObject& round = e->CreateObject("round", &board);
    round.localPosition = {-1, 0, 0};
    auto& circle = round.AddComponent<CircleCollider2D>();
    circle.radius = 0.25f;
    circle.offset = {0, 0.25f};  // world centre (8, 0.5), world radius 0.5

    struct Case {
        Vec2 point;
        const GameObject* expected;
    } cases[] = {
        {{12, 0}, &hex},
        {{12.95f, 0}, &hex},       // just inside the right vertex (world radius 1)
        {{13.05f, 0}, nullptr},
        {{12.9f, 0.8f}, nullptr},  // outside the corner cut between two vertices
        {{12, 0.85f}, &hex},       // the flat top is at sqrt(3)/2
        {{12, 0.9f}, nullptr},
        {{8, 0.5f}, &round},
        {{8, 0.95f}, &round},
        {{8, -0.1f}, nullptr},     // the offset moved the circle up
    };
    // The points lie close to the edges on both sides, so ignoring the parent's scale, the
    // polygon's real outline or the circle's offset would change some answer.
    for (const Case& c : cases) {
        engine::Collider2D* hit = Physics2D::OverlapPoint(*e, c.point);
        EXPECT_EQ(hit ? &hit->gameObject() : nullptr, c.expected) << c.point.x << ", " << c.point.y;
    }

    // The board turns about its own position, so the hexagon's offset of (2, 0) becomes (0, 2).
    // Its top corner now reaches y = 3; had only the position turned, the flat top would end near
    // 2.87 and the point at 2.95 would miss.
    board.localRotation = 90;  // the hexagon now stands at world (10, 2), pointy side up
    EXPECT_NE(Physics2D::OverlapPoint(*e, {10, 2.95f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(*e, {12, 0}), nullptr);
}

}  // namespace
