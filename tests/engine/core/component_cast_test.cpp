// Component searches by type: the remembered answers must be those of dynamic_cast for
// exact classes, bases, unrelated classes and interfaces beside Component, also once
// more classes were asked about than the table remembers.
#include <gtest/gtest.h>

#include <utility>

#include "recorder.h"

namespace {

// Shootable has no engine::Component base, so a component pointer reaches it only by a cast across
// to a sibling base, as dynamic_cast does in Plane.
struct Shootable {
    virtual ~Shootable() = default;
    virtual int hits() const = 0;
};

struct Vehicle : engine::Component {};
struct Boat : Vehicle {};
struct Plane : Vehicle, Shootable {
    int hits() const override { return 3; }
};
struct Crate : engine::Component {};

template <int N>
struct Numbered : engine::Component {};

TEST(ComponentSearch, FindsByExactClassBaseAndInterface) {
    engine::Engine e(test::quietConfig());
    auto& g = e.createObject("G");
    auto& crate = g.addComponent<Crate>();
    auto& boat = g.addComponent<Boat>();
    auto& plane = g.addComponent<Plane>();
    for (int round = 0; round < 2; ++round) {  // first asked, then remembered
        EXPECT_EQ(g.getComponent<Crate>(), &crate);
        EXPECT_EQ(g.getComponent<Boat>(), &boat);
        // Boat and Plane both derive from Vehicle, and boat was added first; swapping the two
        // addComponent calls would change this answer.
        EXPECT_EQ(g.getComponent<Vehicle>(), &boat) << "the first that derives";
        EXPECT_EQ(g.getComponent<Plane>(), &plane);
        Shootable* s = g.getComponent<Shootable>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->hits(), 3);
        EXPECT_EQ(g.getComponents<Vehicle>().size(), 2U);
        EXPECT_EQ(g.getComponents<engine::Component>().size(), 3U);
    }
    // The same two searches have just succeeded on G. Here the only component is a Crate, so an
    // answer remembered for the searched type alone, without the component's class, would be
    // wrong.
    auto& other = e.createObject("Other");
    other.addComponent<Crate>();
    EXPECT_EQ(other.getComponent<Vehicle>(), nullptr);
    EXPECT_EQ(other.getComponent<Shootable>(), nullptr);
}

template <int... N>
void addMany(engine::GameObject& g, std::integer_sequence<int, N...>) {
    (g.addComponent<Numbered<N>>(), ...);
}

template <int... N>
int countFound(engine::GameObject& g, std::integer_sequence<int, N...>) {
    // A fold over + has no value for an empty pack, so N must hold at least one number; the comma
    // fold in addMany has no such limit.
    return ((g.getComponent<Numbered<N>>() != nullptr ? 1 : 0) + ...);
}

TEST(ComponentSearch, StaysRightWithMoreClassesThanTheTableHolds) {
    engine::Engine e(test::quietConfig());
    auto& g = e.createObject("G");
    constexpr auto many = std::make_integer_sequence<int, 90>{};
    addMany(g, many);
    auto& boat = g.addComponent<Boat>();
    // By the second round countFound has asked about 90 further classes, so the repeated Vehicle
    // and Crate searches show whether crowding changed their answers.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(g.getComponent<Vehicle>(), &boat) << "round " << round;
        EXPECT_EQ(g.getComponent<Crate>(), nullptr) << "round " << round;
        EXPECT_EQ(g.getComponents<engine::Component>().size(), 91U);
        EXPECT_EQ(countFound(g, many), 90);
    }
}

}  // namespace
