// The path aid: the quadratic Bezier point through the last three waypoints, clamped t,
// too few waypoints, and DrawLine's point taken through its own object's transform.
#include <fmt/format.h>

#include "bike_world.h"
#include "game/vehicles/draw_line.h"

namespace {

using engine::Vec3;

class PathAid : public BikeWorld {
protected:
    // Waypoints W0.. at the given positions under a "Points" parent, and a Path object.
    void points(std::vector<Vec3> at, const std::string& pathKeys = "") {
        std::string children, list;
        for (std::size_t i = 0; i < at.size(); ++i) {
            children += fmt::format(R"({}{{ "name": "W{}", "position": [{}, {}, {}] }})", i ? "," : "", i, at[i].x, at[i].y, at[i].z);
            list += fmt::format(R"({}"/Points/W{}")", i ? "," : "", i);
        }
        scene(fmt::format(R"([ {{ "name": "Points", "children": [ {} ] }},
                               {{ "name": "Path" {}, "components": [ {{ "type": "DrawLine", "wayPoints": [ {} ] }} ] }} ])",
                          children, pathKeys, list));
        frames(1);
    }
    DrawLine& line() { return component<DrawLine>("/Path"); }
};

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(PathAid, ThreeWaypointsGiveTheQuadraticPoint) {
    // p0 = (0,0,0), p1 = (4,2,0), p2 = (8,0,4): at 0.5, (p0 + 2 p1 + p2) / 4 = (4, 1, 1);
    // at 0.25, 0.5625 p0 + 0.375 p1 + 0.0625 p2 = (2, 0.75, 0.25).
    points({{0, 0, 0}, {4, 2, 0}, {8, 0, 4}});
    struct Case { float t; Vec3 want; };
    for (Case c : {Case{0, {0, 0, 0}}, Case{0.25f, {2, 0.75f, 0.25f}}, Case{0.5f, {4, 1, 1}}, Case{1, {8, 0, 4}},
                   Case{-3, {0, 0, 0}}, Case{7, {8, 0, 4}}, Case{std::nanf(""), {0, 0, 0}}}) {
        SCOPED_TRACE(fmt::format("t = {}", c.t));
        expectNear(Bezier::GetPoint(line().wayPoints, c.t), c.want);
        expectNear(line().GetPoint(c.t), c.want);
    }
}

TEST_F(PathAid, FewerThanThreeWaypointsGiveTheOrigin) {
    for (std::size_t n : {0u, 1u, 2u}) {
        SCOPED_TRACE(fmt::format("{} waypoints", n));
        SetUp();
        std::vector<Vec3> at{{3, 3, 3}, {5, 1, 2}};
        at.resize(n);
        points(at);
        for (float t : {0.0f, 0.5f, 1.0f}) expectNear(Bezier::GetPoint(line().wayPoints, t), {0, 0, 0});
        TearDown();
    }
}

TEST_F(PathAid, MoreThanThreeWaypointsFollowTheLastThree) {
    points({{100, 100, 100}, {0, 0, 0}, {4, 2, 0}, {8, 0, 4}});
    expectNear(Bezier::GetPoint(line().wayPoints, 0.5f), {4, 1, 1});
    expectNear(Bezier::GetPoint(line().wayPoints, 0), {0, 0, 0});
}

TEST_F(PathAid, TheWaypointsLaidOutStayWhenPlayStarts) {
    points({{0, 0, 0}, {4, 2, 0}, {8, 0, 4}});
    ASSERT_EQ(line().wayPoints.size(), 3u);
    EXPECT_EQ(line().wayPoints[1].get(), &object("/Points/W1"));
}

TEST_F(PathAid, WaypointsMovedInPlayMoveThePoint) {
    points({{0, 0, 0}, {4, 2, 0}, {8, 0, 4}});
    object("/Points/W2").transform.setPosition({0, 0, 0});
    expectNear(Bezier::GetPoint(line().wayPoints, 1), {0, 0, 0});
    expectNear(Bezier::GetPoint(line().wayPoints, 0.5f), {2, 1, 0});
}

TEST_F(PathAid, DrawLineTakesThePointThroughItsOwnTransform) {
    // Bezier gives (4, 1, 1) at 0.5; the path object stands at (10, 0, 0), turned 90 degrees
    // about y (so +x goes to -z and +z to +x) and scaled 2: (10 + 2, 2, -8).
    points({{0, 0, 0}, {4, 2, 0}, {8, 0, 4}}, R"(, "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2])");
    expectNear(Bezier::GetPoint(line().wayPoints, 0.5f), {4, 1, 1});
    expectNear(line().GetPoint(0.5f), {12, 2, -8});
}

TEST_F(PathAid, ADestroyedWaypointCountsAsTheOrigin) {
    points({{2, 2, 2}, {4, 2, 0}, {8, 0, 4}});
    e->destroy(object("/Points/W0"));
    frames(1);
    expectNear(Bezier::GetPoint(line().wayPoints, 0), {0, 0, 0});
    expectNear(Bezier::GetPoint(line().wayPoints, 1), {8, 0, 4});
}

}  // namespace
