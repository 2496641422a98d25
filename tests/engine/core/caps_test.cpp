// The caps that cut the engine's work each log one line naming the cap when they engage,
// then stay quiet for a few seconds of real time, counting what they cut meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recorder.h"

using engine::Engine;
using engine::GameObject;

namespace {

// On start, makes the next link of a chain of `left` objects, each starting the next.
class StartChain : public engine::Component {
public:
    int left = 0;

protected:
    void onStart() override {
        if (left <= 0) return;
        auto& next = engine().createObject("link").addComponent<StartChain>();
        next.left = left - 1;
    }
};

// When destroyed, asks for the destruction of the next link.
class DestroyChain : public engine::Component {
public:
    engine::Ref<GameObject> next;

protected:
    void onDestroy() override {
        if (GameObject* n = next.get()) engine().destroy(*n);
    }
};

class Caps : public ::testing::Test {
protected:
    void SetUp() override { e.log().setKeep(true); }
    [[nodiscard]] std::vector<std::string> capLines() {
        std::vector<std::string> out;
        for (const auto& l : e.log().lines())
            if (l.find("cap: ") != std::string::npos) out.push_back(l);
        return out;
    }
    Engine e{test::quietConfig()};
};

TEST_F(Caps, EachCapNamesItselfWhenItEngages) {
    struct Case {
        const char* cap;
        void (*run)(Engine&);
    } cases[] = {
        {"cap: frame clamp: a frame of 1.000 s of real time counted as 0.333 s", [](Engine& e) { e.frame(1.0); }},
        {"cap: physics steps per frame: 64 steps done",
         [](Engine& e) {
             e.setTimeScale(10);
             e.frame(0.2);  // two seconds of game time: 100 steps
         }},
        {"cap: start rounds: 16 rounds done, 1 components start next frame",
         [](Engine& e) {
             e.createObject("first").addComponent<StartChain>().left = 20;
             e.frame(1.0 / 60);
         }},
        {"cap: destroy rounds: 8 rounds done, 1 objects and 0 components wait for the next frame",
         [](Engine& e) {
             std::vector<GameObject*> links;
             links.reserve(10);
             for (int i = 0; i < 10; ++i) links.push_back(&e.createObject("link"));
             for (int i = 0; i + 1 < 10; ++i) links[i]->addComponent<DestroyChain>().next = links[i + 1];
             e.destroy(*links[0]);
             e.frame(1.0 / 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        Engine fresh{test::quietConfig()};
        fresh.log().setKeep(true);
        c.run(fresh);
        const auto& lines = fresh.log().lines();
        auto hits = std::count_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return l.find(c.cap) != std::string::npos; });
        EXPECT_EQ(hits, 1) << (lines.empty() ? std::string("no log lines") : lines.back());
    }
}

TEST_F(Caps, AnEngagedCapIsQuietForAWhileThenCountsWhatItCut) {
    test::runFrames(e, 5, 1.0);
    EXPECT_EQ(capLines().size(), 1u) << "one line for five clamped frames within 5 s";
    e.frame(1.0);  // 5 s of real time after the first line
    ASSERT_EQ(capLines().size(), 2u);
    EXPECT_NE(capLines()[1].find("(4 more times since the last line)"), std::string::npos) << capLines()[1];
}

TEST_F(Caps, WorkLeftByACapIsDoneOnTheNextFrames) {
    e.createObject("first").addComponent<StartChain>().left = 20;
    e.frame(1.0 / 60);
    e.frame(1.0 / 60);
    auto chain = e.findObjectsOfType<StartChain>();
    EXPECT_EQ(chain.size(), 21u);
    EXPECT_TRUE(std::all_of(chain.begin(), chain.end(), [](StartChain* s) { return s->started(); }));
}

}  // namespace
