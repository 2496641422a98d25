// Geometry conventions: Euler order, handedness, parents, look-at; and the random source.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/random.h"
#include "recorder.h"

using engine::Quat;
using engine::Vec3;

namespace {

// Compares each component on its own, with a tolerance for the float error that trigonometry and
// chained rotations bring.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Geometry, PositiveYawTurnsForwardToTheRight) {
    expectNear(Quat::euler({0, 90, 0}) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler({90, 0, 0}) * Vec3::forward(), {0, -1, 0});  // pitch down
}

// Compares rotations rather than the angles themselves, since one rotation has many spellings: 350
// degrees and -10 are the same turn.
TEST(Geometry, EulerAnglesRoundTripInZXYOrder) {
    struct Case {
        Vec3 euler;
    };
    for (Case c : {Case{{10, 20, 30}}, Case{{0, 270, 0}}, Case{{45, 0, 300}}, Case{{350, 90, 5}}}) {
        Quat q = Quat::euler(c.euler);
        Quat back = Quat::euler(q.eulerAngles());
        EXPECT_LT(engine::angle(q, back), 0.05f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        // z first, then x, then y.
        Quat composed = Quat::axisAngle(Vec3::up(), c.euler.y) * Quat::axisAngle(Vec3::right(), c.euler.x) *
                        Quat::axisAngle(Vec3::forward(), c.euler.z);
        // The rightmost factor of a quaternion product acts first. Swapping two factors would
        // still agree for turns about a single axis, so the cases with several nonzero angles are
        // the ones that pin the order.
        EXPECT_LT(engine::angle(q, composed), 0.01f);
    }
}

TEST(Geometry, ChildWorldPoseFollowsItsParent) {
    engine::Engine e(test::quietConfig());
    auto& parent = e.createObject("P");
    auto& child = e.createObject("C", &parent);
    parent.transform.setPosition({10, 0, 0});
    parent.transform.setEulerAngles({0, 90, 0});
    parent.transform.setLocalScale({2, 2, 2});
    child.transform.setLocalPosition({0, 0, 1});
    // The parent's scale makes the local (0, 0, 1) into (0, 0, 2), its yaw of 90 turns that into
    // (2, 0, 0), and its position adds 10.
    expectNear(child.transform.position(), {12, 0, 0});
    expectNear(child.transform.forward(), Vec3::right());
    child.transform.setPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). Yaw leaves the vertical alone and the scale
    // of 2 divides it, giving 2.5.
    expectNear(child.transform.localPosition(), {0, 2.5f, 0});
    auto before = child.transform.version();
    // The true asks for world axes. Along the parent's own axes, yawed by 90, the same vector
    // would move it in z and the child would not end at x = 11.
    parent.transform.translate({1, 0, 0}, true);
    EXPECT_NE(child.transform.version(), before) << "a parent's move is a move of the child";
    // Without a second argument setParent keeps the world pose, so the child stays at (11, 5, 0)
    // and its local values are rewritten.
    child.setParent(nullptr);
    expectNear(child.transform.position(), {11, 5, 0});
}

// The chain version is cached between changes; each kind of change above an object,
// read after a cached value, must still show as a move of the object.
TEST(Geometry, ChainVersionSeesEveryChangeAboveAfterACachedRead) {
    engine::Engine e(test::quietConfig());
    auto& root = e.createObject("R");
    auto& mid = e.createObject("M", &root);
    auto& leaf = e.createObject("L", &mid);
    auto& other = e.createObject("O");
    // This read fills the cache that the later checks try to catch out. After each expected change
    // v is read again, so that the next comparison also starts from a cached value.
    auto v = leaf.transform.version();
    EXPECT_EQ(leaf.transform.version(), v) << "nothing changed";
    other.transform.setPosition({1, 0, 0});
    EXPECT_EQ(leaf.transform.version(), v) << "an unrelated move is no move of the leaf";
    root.transform.setLocalScale({2, 2, 2});
    EXPECT_NE(leaf.transform.version(), v) << "the grandparent changed";
    v = leaf.transform.version();
    // The false keeps the local values instead of the world pose, so the new link alone, not a
    // write to the local pose, must change the version.
    mid.setParent(&other, false);
    EXPECT_NE(leaf.transform.version(), v) << "the parent moved under another object";
    v = leaf.transform.version();
    other.transform.setLocalRotation(Quat::euler({0, 30, 0}));
    EXPECT_NE(leaf.transform.version(), v) << "the new grandparent turned";
    v = leaf.transform.version();
    // Root was above the leaf until the reparenting. A leftover link from the old chain would show
    // here as a false move.
    root.transform.setPosition({5, 0, 0});
    EXPECT_EQ(leaf.transform.version(), v) << "the old grandparent is no longer above";
}

// The world pose walked up the parents at every read, as the engine did before it cached
// poses: the cache must give these very floats, not merely close ones.
struct WalkedPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Recurses to the root and composes on the way back, caching nothing. The operations must stay in
// the engine's order: float arithmetic is not associative, so an equal formula grouped differently
// could differ in the last bit and fail the exact comparison.
WalkedPose walked(const engine::GameObject& g) {
    const engine::Transform& t = g.transform;
    // With no parent the local values are the world pose, which ends the recursion.
    if (!g.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    WalkedPose p = walked(*g.parent());
    // Scale is applied first, then rotation, then the parent's position. Scales multiply component
    // by component, with no account of the rotation between the levels.
    return {p.position + p.rotation * engine::scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
            engine::scale(p.scale, t.localScale())};
}

// Uses exact equality on purpose; a tolerance would hide a pose composed in another order or left
// over from a small earlier move.
void expectSamePose(const engine::GameObject& g, const char* step) {
    WalkedPose w = walked(g);
    EXPECT_EQ(g.transform.position(), w.position) << g.name << " after " << step;
    EXPECT_EQ(g.transform.rotation(), w.rotation) << g.name << " after " << step;
    EXPECT_EQ(g.transform.lossyScale(), w.scale) << g.name << " after " << step;
}

// Every kind of change, made after the poses were read (so cached), reaches the cached
// pose of each object below it, and of nothing else.
TEST(Geometry, CachedWorldPoseFollowsEveryChangeAbove) {
    engine::Engine e(test::quietConfig());
    auto& root = e.createObject("Root");
    auto& mid = e.createObject("Mid", &root);
    auto& leaf = e.createObject("Leaf", &mid);
    auto& other = e.createObject("Other");
    auto& otherChild = e.createObject("OtherChild", &other);
    // Uneven positions, angles and scales make a wrong order of composition visible, which zeros
    // and ones would hide.
    root.transform.setLocalPosition({1, 2, 3});
    mid.transform.setLocalPosition({0.3f, -1, 7});
    mid.transform.setLocalEulerAngles({10, 33, -5});
    leaf.transform.setLocalPosition({2, 0.5f, -1});
    other.transform.setLocalPosition({-4, 0, 9});
    otherChild.transform.setLocalScale({3, 1, 0.5f});
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on one another and their order matters: "the old root moved" tests something
    // only because the middle has left that root, and the leaf's grandparent is Other only after
    // the leaf went under OtherChild.
    const Step steps[] = {
        {"nothing", [] {}},
        {"the root moved", [&] { root.transform.setPosition({5, -2, 0.25f}); }},
        {"the root turned", [&] { root.transform.setEulerAngles({0, 71, 12}); }},
        {"the root scaled", [&] { root.transform.setLocalScale({2, 0.5f, 1.5f}); }},
        {"the middle moved in world space", [&] { mid.transform.setPosition({-3, 1, 4}); }},
        {"the middle translated itself", [&] { mid.transform.translate({0, 0, 1}); }},
        {"the middle turned about the world", [&] { mid.transform.rotate({0, 45, 0}, true); }},
        {"the leaf looked at a point", [&] { leaf.transform.lookAt({10, 10, 10}); }},
        {"the middle moved under another object", [&] { mid.setParent(&other); }},
        {"the new grandparent moved", [&] { other.transform.setLocalPosition({8, 8, 8}); }},
        {"the old root moved", [&] { root.transform.setLocalPosition({-9, -9, -9}); }},
        {"the middle moved to the root, keeping nothing", [&] { mid.setParent(nullptr, false); }},
        {"the leaf moved under a scaled object", [&] { leaf.setParent(&otherChild); }},
        {"the scaled object changed scale", [&] { otherChild.transform.setLocalScale({1, 2, 3}); }},
        {"the leaf's grandparent turned", [&] { other.transform.setLocalRotation(Quat::euler({5, 6, 7})); }},
    };
    // Plain pointers stay usable through all steps, since reparenting changes links and not the
    // objects' addresses.
    engine::GameObject* all[] = {&root, &mid, &leaf, &other, &otherChild};
    for (const Step& s : steps) {
        for (auto* g : all) (void)g->transform.position();  // every pose cached
        s.change();
        // All five are checked after each step, not only those below the change, so an
        // invalidation that misses an object and one that spoils an unrelated pose both show.
        for (auto* g : all) expectSamePose(*g, s.name);
    }
}

// A mirror of poses (physics, say) looks only at transforms whose watch is set: an unset
// watch must mean the version is the one the mirror read last. Checked after every kind
// of change, whichever transforms the mirror (or anyone else) read before it.
TEST(Geometry, WatchIsSetByEveryChangeThatReachesTheTransform) {
    engine::Engine e(test::quietConfig());
    auto& root = e.createObject("Root");
    auto& mid = e.createObject("Mid", &root);
    auto& leaf = e.createObject("Leaf", &mid);
    auto& other = e.createObject("Other");
    auto& otherChild = e.createObject("OtherChild", &other);
    engine::GameObject* all[] = {&root, &mid, &leaf, &other, &otherChild};
    struct Mirror {
        engine::TransformWatch watch;
        std::uint64_t seen = 0;
    };
    // Uses the same indices as all[], so 1 is the middle and 2 the leaf; the other entries are
    // never hooked up.
    Mirror mirrors[5];
    // The mirror of the leaf and the middle only; the others are unwatched.
    leaf.transform.watch(mirrors[2].watch);
    mid.transform.watch(mirrors[1].watch);
    EXPECT_TRUE(mirrors[2].watch.moved) << "a new object's pose is stale: its watch starts set";
    // Does what a mirror does: clears the flag, then reads the version. From then on an unset flag
    // claims that the version is still the one in seen.
    auto sync = [&](int i) {
        mirrors[i].watch.moved = false;
        mirrors[i].seen = all[i]->transform.version();
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        // Whether the leaf's watch must be set, given the tree as the earlier steps left it.
        // Moving the middle under Other counts although the world pose is kept: the chain above
        // the leaf is a different one.
        bool leafMoves;
    };
    // Every write is of a new value (a write of the value held changes nothing).
    float k = 1;
    // Returns 1.5, 2, 2.5 and so on, never the same value twice across the three patterns. Halves
    // are exact in a float at this size, so each write really differs in its bits.
    auto fresh = [&] { return k += 0.5f; };
    auto rescaleLeaf = [&] { leaf.transform.setLocalScale({1, 1, fresh()}); };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"an unrelated object moved", [&] { other.transform.setPosition({fresh(), 0, 0}); }, false},
        {"the root moved", [&] { root.transform.setPosition({5, -2, fresh()}); }, true},
        {"the root scaled", [&] { root.transform.setLocalScale({2, 0.5f, fresh()}); }, true},
        {"the leaf moved", [&] { leaf.transform.setLocalPosition({0, fresh(), 0}); }, true},
        {"the middle moved under another object", [&] { mid.setParent(&other); }, true},
        {"the new grandparent turned", [&] { other.transform.setLocalRotation(Quat::euler({5, 6, fresh()})); }, true},
        {"the old root moved", [&] { root.transform.setLocalPosition({-9, fresh(), -9}); }, false},
        {"the leaf moved to the root, keeping nothing", [&] { leaf.setParent(nullptr, false); }, true},
    };
    // What was read before the change: everything, only what the mirror synced, or the
    // middle synced and the leaf written since (stale, its watch still set).
    enum Pattern { AllRead, MirrorOnly, LeafStale };
    // The whole list runs once per pattern, because what was read beforehand decides which poses
    // are cached and so how far a change has to spread its notice.
    for (Pattern pattern : {AllRead, MirrorOnly, LeafStale}) {
        for (const Step& s : steps) {
            sync(1);
            sync(2);
            if (pattern == AllRead)
                for (auto* g : all) (void)g->transform.position();
            // The write comes after the sync, so the leaf's watch is already set when the step's
            // change arrives.
            if (pattern == LeafStale) rescaleLeaf();
            s.change();
            for (int i : {1, 2}) {
                // A set watch only tells the mirror to read again, so it needs no check here. An
                // unset one is a promise, and the version must bear it out.
                if (mirrors[i].watch.moved) continue;
                EXPECT_EQ(all[i]->transform.version(), mirrors[i].seen) << all[i]->name << ": " << s.name << ", " << pattern;
            }
            // Stricter than the loop above: the leaf's watch may not be set needlessly either.
            // Under LeafStale it is set whatever the step does, because of the leaf's own write.
            EXPECT_EQ(mirrors[2].watch.moved, s.leafMoves || pattern == LeafStale) << s.name << ", " << pattern;
            // A write after the mirror read the moved pose sets the watch again.
            sync(2);
            rescaleLeaf();
            EXPECT_TRUE(mirrors[2].watch.moved) << "after " << s.name << ", " << pattern;
        }
        // Puts back the starting hierarchy for the next pattern; without it "the root moved" would
        // no longer reach the leaf. Local values may differ from the first pass, since only the
        // links matter to leafMoves.
        mid.setParent(&root, false);
        leaf.setParent(&mid, false);
    }
    mid.transform.unwatch(mirrors[1].watch);
    // Clears the flag after unhooking, so if it is set below, the root's move must have reached a
    // watch that was let go.
    sync(1);
    root.transform.setPosition({3, fresh(), 3});
    EXPECT_FALSE(mirrors[1].watch.moved) << "an unhooked watch hears of nothing";
    EXPECT_TRUE(mirrors[2].watch.moved) << "the other watch of the chain still hears";
    // The mirrors are declared after the engine and so are destroyed before it; a watch still
    // hooked then would leave the transform referring to a dead object.
    leaf.transform.unwatch(mirrors[2].watch);
}

// Scripts that hold an object still write its pose every frame: a write of the bits
// already held is no change (no new version, no watch set, below it or on it), while a
// write that differs in any bit, -0 for 0 included, is one.
TEST(Geometry, WritingTheValueHeldIsNoChange) {
    engine::Engine e(test::quietConfig());
    auto& parent = e.createObject("Parent");
    auto& child = e.createObject("Child", &parent);
    const Quat turn{0.1f, 0.7f, -0.2f, 0.9f};  // not of unit length: stored normalized
    parent.transform.setLocalPosition({1, 2, 3});
    // The squared length of turn is 0.01 + 0.49 + 0.04 + 0.81 = 1.35, so the stored quaternion
    // differs from the argument. Writing turn again counts as no change only if the comparison is
    // made after normalizing.
    parent.transform.setLocalRotation(turn);
    parent.transform.setLocalScale({2, 2, 2});
    child.transform.setLocalPosition({0, 0, 0});
    engine::TransformWatch parentWatch, childWatch;
    parent.transform.watch(parentWatch);
    child.transform.watch(childWatch);
    // The parent has no parent of its own, so its world position is its local one, and writing it
    // back has to give the same bits.
    const Vec3 world = parent.transform.position();
    struct Write {
        const char* name;
        std::function<void()> write;
        bool changes;
    };
    // The -0 row is equal to the held value under ==, so only a comparison of bits sees it. In the
    // last row nextafter gives the smallest float above 3, the least change a position can have.
    const Write writes[] = {
        {"the same local position", [&] { parent.transform.setLocalPosition({1, 2, 3}); }, false},
        {"the same rotation, unnormalized", [&] { parent.transform.setLocalRotation(turn); }, false},
        {"the same scale", [&] { parent.transform.setLocalScale({2, 2, 2}); }, false},
        {"the same world position", [&] { parent.transform.setPosition(world); }, false},
        {"the same zero position of the child", [&] { child.transform.setLocalPosition({0, 0, 0}); }, false},
        {"-0 for 0 in the child's position", [&] { child.transform.setLocalPosition({-0.0f, 0, 0}); }, true},
        {"a position one bit off", [&] { parent.transform.setLocalPosition({1, 2, std::nextafter(3.0f, 4.0f)}); }, true},
    };
    for (const Write& w : writes) {
        (void)child.transform.position();
        // Flags are cleared before the versions are read, the same order a mirror uses, so any
        // flag set later comes from the write under test.
        parentWatch.moved = childWatch.moved = false;
        const auto parentSeen = parent.transform.version(), childSeen = child.transform.version();
        const Vec3 childAt = child.transform.position();
        w.write();
        // Each row that changes something is expected to reach the child, either by a write to it
        // or through its parent.
        EXPECT_EQ(childWatch.moved, w.changes) << w.name;
        EXPECT_EQ(child.transform.version() != childSeen, w.changes) << w.name;
        // The parent is checked only in rows without a change, since the others differ: -0 is
        // written to the child alone, the last row to the parent.
        if (!w.changes) {
            EXPECT_FALSE(parentWatch.moved) << w.name;
            EXPECT_EQ(parent.transform.version(), parentSeen) << w.name;
            // sameBits rather than ==, which would take 0 and -0 for equal.
            EXPECT_TRUE(engine::sameBits(child.transform.position(), childAt)) << w.name;
        }
    }
    // Both watches are locals declared after the engine and go before it, so they are unhooked
    // while still alive.
    child.transform.unwatch(childWatch);
    parent.transform.unwatch(parentWatch);
}

TEST(Geometry, SpawnedCopiesAndNewChildrenStartFromTheirParentsPose) {
    engine::Engine e(test::quietConfig());
    auto& holder = e.createObject("Holder");
    holder.transform.setPosition({1, 2, 3});
    holder.transform.setLocalScale({2, 2, 2});
    auto& original = e.createObject("Original");
    auto& part = e.createObject("Part", &original);
    part.transform.setLocalPosition({0, 1, 0});
    (void)part.transform.position();
    // The part's pose was read just before, so it is cached. The copy stands elsewhere and under a
    // scaled holder, and carrying that cached pose over would give it the original's place.
    auto& copy = e.spawn(original, {4, 0, 0}, Quat::euler({0, 90, 0}), &holder);
    expectSamePose(copy, "spawning");
    expectSamePose(*copy.child(0), "spawning");
    auto& late = e.createObject("Late", &copy);
    late.transform.setLocalPosition({1, 0, 0});
    expectSamePose(late, "a child was made");
    // Reaches the copy and its child through the new link, while the original, which is not under
    // the holder, must keep a correct pose.
    holder.transform.setPosition({0, 0, 0});
    expectSamePose(*copy.child(0), "the holder moved");
    expectSamePose(part, "a copy's holder moved");
}

TEST(Geometry, LookAtPointsForwardAtTheTarget) {
    engine::Engine e(test::quietConfig());
    auto& g = e.createObject("G");
    g.transform.setPosition({1, 1, 1});
    // The target lies straight behind, along (0, 0, -10), so this is a half turn. Checking up as
    // well shows that it is made by yaw and not by tipping over backwards.
    g.transform.lookAt({1, 1, -9});
    expectNear(g.transform.forward(), {0, 0, -1});
    expectNear(g.transform.up(), {0, 1, 0});
}

TEST(Geometry, PathsResolveAbsoluteAndRelative) {
    engine::Engine e(test::quietConfig());
    auto& a = e.createObject("A");
    auto& b = e.createObject("B", &a);
    auto& c = e.createObject("C", &a);
    EXPECT_EQ(b.path(), "/A/B");
    // Relative paths start at the object itself: ".." climbs from B to A, and C is then looked up
    // among A's children. A leading slash starts from the scene's roots, whatever object is asked.
    EXPECT_EQ(b.resolvePath("../C"), &c);
    EXPECT_EQ(a.resolvePath("./B"), &b);
    EXPECT_EQ(c.resolvePath("/A/B"), &b);
    EXPECT_EQ(c.resolvePath("../Nope"), nullptr);
}

// Integer ranges leave out their upper end, so range(3, 7) gives 3 to 6, while the float range may
// return either end.
TEST(RandomSource, RangesKeepTheirEndsAndSeedsRepeat) {
    engine::Random r(42), again(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawLow = sawLow || v == 3;
        float f = r.range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
        engine::Vec2 p = r.insideUnitCircle();
        // The small allowance is for rounding in the length of a point that lies on the rim.
        ASSERT_LE(p.length(), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its start";
    // A new generator is needed because r has moved on through its draws; again has not been used
    // yet, so both start at the first value of seed 42.
    engine::Random r2(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r2.next(), again.next());
}

}  // namespace
