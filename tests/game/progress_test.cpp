// The progress record and the cross-scene state on the stored settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"

namespace {

// Checks how player progress passes between two singletons and the engine's settings store.
// GameManager works on the "coins" balance straight from the store, while Preferences holds its
// own copy of five values and moves them with Load and Save. A test therefore writes the store
// first and calls Preferences::Instance() afterwards, resetting the instance when it needs a fresh
// read. Log lines are part of the checked behaviour, so the order of calls before a look at the
// last line matters.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig c;
        c.logToStderr = false;
        e = std::make_unique<engine::Engine>(c);
        // Kept lines are what the tests read back through lines(); several of them look only at
        // the last one.
        e->log().setKeep(true);
        Preferences::ResetInstanceForTests();
        GameManager::ResetInstanceForTests();
    }
    // Runs before the fixture's members are destroyed, so both singletons are dropped while the
    // engine still exists.
    void TearDown() override {
        Preferences::ResetInstanceForTests();
        GameManager::ResetInstanceForTests();
    }
    engine::Store& store() { return e->store(); }
    std::unique_ptr<engine::Engine> e;
};

TEST_F(Progress, AFirstRunOnAnEmptyStoreReadsTheDefaults) {
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.Coins(), 0);
    EXPECT_EQ(p.RateUs(), 1);
    EXPECT_EQ(p.isRate(), 0);
    EXPECT_EQ(p.Score(), 0);
    GameManager& g = GameManager::Instance();
    EXPECT_EQ(g.GetCoins(), 0);
    EXPECT_EQ(g.CurrentLevel, 1);
    EXPECT_EQ(g.SessionStatus, 0);
    EXPECT_FALSE(g.GameStatus.has_value());
    EXPECT_TRUE(store().list().empty()) << "reading writes nothing";
}

TEST_F(Progress, SetCoinsAddsAndNeverReplaces) {
    struct Case {
        int start;
        std::vector<int> adds;
        int expected;
    };
    // The manager is not reset between cases, so each expected sum holds only if SetCoins starts
    // from the balance just stored: 30 with -50 added gives -20, with no floor at zero.
    for (const Case& c : {Case{0, {200, 200}, 400}, Case{30, {-50}, -20}, Case{-20, {0}, -20}}) {
        store().setInt("coins", c.start);
        for (int a : c.adds) GameManager::Instance().SetCoins(a);
        EXPECT_EQ(store().getInt("coins", 0), c.expected);
        EXPECT_EQ(GameManager::Instance().GetCoins(), c.expected);
        EXPECT_FALSE(store().has("coins1")) << "the record's balance is another key";
    }
    EXPECT_NE(e->log().lines().back().find("coins: -20"), std::string::npos);
}

// A balance or level near the int limit (a damaged or edited store) neither wraps round
// nor is undefined: it stays at the limit and the log says so once.
TEST_F(Progress, BalanceAndLevelOutOfRangeAreClampedWithALogLine) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        std::int64_t stored;
        int add;
        int expected;
        bool logged;
    };
    // The sum is what gets clamped: kMax - 100 + 200 would pass the limit by 100 and stays at
    // kMax. In the last case kMax - 200 + 200 lands exactly on the limit, which is in range and
    // logs nothing.
    for (const Case& c : {Case{kMax - 100, 200, kMax, true}, Case{kMax, 200, kMax, true},
                          Case{kMin + 10, -50, kMin, true}, Case{std::int64_t{1} << 40, 200, kMax, true},
                          Case{kMax - 200, 200, kMax, false}}) {
        store().set("coins", engine::Store::Value(c.stored));
        // The log still holds the lines of earlier cases, so counting starts from here.
        const std::size_t before = e->log().lines().size();
        GameManager::Instance().SetCoins(c.add);
        EXPECT_EQ(store().getInt("coins", 0), c.expected) << c.stored;
        int clampLines = 0;
        for (std::size_t i = before; i < e->log().lines().size(); ++i)
            clampLines += e->log().lines()[i].find("is out of range; kept at") != std::string::npos;
        // Exactly one line, even for 1 << 40, where the stored value is already too large before
        // anything is added.
        EXPECT_EQ(clampLines, c.logged ? 1 : 0) << c.stored;
    }
    // Levels are held to 1 through 1000: kMax becomes 1000, and -7 and 0 become 1.
    for (auto [stored, expected] : {std::pair{kMax, 1000}, std::pair{-7, 1}, std::pair{0, 1}, std::pair{12, 12}}) {
        // Without the reset, Instance() would hand back the level read in the previous round.
        Preferences::ResetInstanceForTests();
        store().setInt("level", stored);
        EXPECT_EQ(Preferences::Instance().Level(), expected) << stored;
    }
    // The in-range 12 was read after the 0, so this also shows that a valid level logs nothing.
    EXPECT_NE(e->log().lines().back().find("level: stored 0 is out of range; kept at 1"), std::string::npos);
}

TEST_F(Progress, EveryPropertySetWritesAllFiveKeys) {
    using Setter = void (*)(Preferences&);
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"Level", [](Preferences& p) { p.Level(4); }},     {"Coins", [](Preferences& p) { p.Coins(9); }},
        {"RateUs", [](Preferences& p) { p.RateUs(0); }},   {"isRate", [](Preferences& p) { p.isRate(1); }},
        {"Score", [](Preferences& p) { p.Score(77); }},
    };
    for (auto& [name, set] : setters) {
        // Both the store and the instance start afresh, so any key found afterwards was written by
        // this one setter.
        store().clear();
        Preferences::ResetInstanceForTests();
        set(Preferences::Instance());
        for (const char* key : {"level", "coins1", "rateUs", "israte", "score"})
            EXPECT_TRUE(store().has(key)) << name << " did not write " << key;
        EXPECT_FALSE(store().has("coins")) << name;
    }
    // Only the last setter's write survives the clearing: score is 77, and level is back to its
    // default 1 rather than the 4 set in the first round.
    EXPECT_EQ(store().getInt("score", 0), 77);
    EXPECT_EQ(store().getInt("level", 0), 1);
}

TEST_F(Progress, CoinsAccessorsLogTheBalanceHeldBefore) {
    Preferences& p = Preferences::Instance();
    p.Coins(5);
    // The setter logs the old balance 0, not the 5 being assigned; the getter below then logs 5.
    EXPECT_NE(e->log().lines().back().find("prefernecesSet: 0"), std::string::npos);
    (void)p.Coins();
    EXPECT_NE(e->log().lines().back().find("preferneces: 5"), std::string::npos);
}

TEST_F(Progress, ResetErasesEveryKeyOfTheGame) {
    // Includes keys outside the five that Preferences saves, so Reset has to empty the whole
    // store.
    for (const char* key : {"coins", "continuesDaysPlaying", "RATING_RESPONSE", "ConsentAccepted", "level"})
        store().setInt(key, 3);
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.Level(), 3);
    p.Reset();
    EXPECT_TRUE(store().list().empty());
    // The same instance answers 1, so Reset also drops the 3 it held in memory.
    EXPECT_EQ(p.Level(), 1);
}

TEST_F(Progress, LoadOverwritesUnsavedChangesWithTheStoredValues) {
    Preferences& p = Preferences::Instance();
    // Assigning the field directly skips the setter, which would have saved the 9; the store stays
    // empty and Load falls back to the default 1.
    p._level = 9;
    p.Load();
    EXPECT_EQ(p._level, 1);
    p._level = 6;
    p.Save();
    Preferences::ResetInstanceForTests();
    EXPECT_EQ(Preferences::Instance().Level(), 6) << "a new process reads what was saved";
}

}  // namespace
