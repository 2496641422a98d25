// The progress record and its five keys.
#include "game/progress/preferences.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/progress/settings.h"

namespace {
// Far beyond the levels the game has; a stored level past it is damage, not progress.
constexpr int kMaxLevel = 1000;

// A function-local static, so the holder is built on first use and does not depend on the start-up
// order of other files.
std::unique_ptr<Preferences>& slot() {
    static std::unique_ptr<Preferences> instance;
    return instance;
}
}  // namespace

// The first call creates the record and loads it; later calls return the same object without
// reading the store again. After ResetInstanceForTests, earlier references dangle and the next
// call loads afresh.
Preferences& Preferences::Instance() {
    auto& p = slot();
    if (!p) {
        p.reset(new Preferences());
        p->_level = 1;
        p->_rateUs = 1;
        p->Load();
    }
    return *p;
}

void Preferences::ResetInstanceForTests() { slot().reset(); }

// A level outside 1 to 1000 is pulled to the nearest limit in memory only: a stored 0 becomes 1,
// and the store keeps 0 until the next Save.
void Preferences::Load() {
    auto& s = progress::settings();
    _isRate = s.getInt("israte", 0);
    _level = s.getInt("level", 1);
    if (_level < 1 || _level > kMaxLevel) {
        const int stored = _level;
        _level = std::clamp(_level, 1, kMaxLevel);
        progress::log("level: stored " + std::to_string(stored) + " is out of range; kept at " + std::to_string(_level));
    }
    _coins = s.getInt("coins1", 0);
    _rateUs = s.getInt("rateUs", 1);
    _score = s.getInt("score", 0);
}

// Writes all five keys, whichever one changed, so the setters below each cost a full write and
// flush.
void Preferences::Save() {
    auto& s = progress::settings();
    s.setInt("israte", _isRate);
    s.setInt("level", _level);
    s.setInt("coins1", _coins);
    s.setInt("rateUs", _rateUs);
    s.setInt("score", _score);
    s.flush();
}

// Clears the whole settings store, including the "coins" balance that GameManager keeps there,
// then loads so the fields fall back to their defaults.
void Preferences::Reset() {
    auto& s = progress::settings();
    s.clear();
    s.flush();
    Load();
}

void Preferences::Level(int value) {
    _level = value;
    Save();
}

int Preferences::Coins() const {
    progress::log("preferneces: " + std::to_string(_coins));
    return _coins;
}

// Replaces the "coins1" amount, unlike GameManager::SetCoins, which adds to "coins". The log shows
// the amount before the change.
void Preferences::Coins(int value) {
    progress::log("prefernecesSet: " + std::to_string(_coins));
    _coins = value;
    Save();
}

void Preferences::RateUs(int value) {
    _rateUs = value;
    Save();
}

void Preferences::isRate(int value) {
    _isRate = value;
    Save();
}

void Preferences::Score(int value) {
    _score = value;
    Save();
}
