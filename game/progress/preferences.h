// The persistent progress record: the furthest level reached and four more integers,
// each mirrored one-to-one in the stored settings. Made and loaded on first use; every
// property set writes all five keys back and flushes the store.
#pragma once

class Preferences {
public:
    static Preferences& Instance();

    int _level = 1;   // "level": furthest level reached, from 1
    int _coins = 0;   // "coins1": a second balance no game rule changes
    int _rateUs = 1;  // "rateUs"
    int _isRate = 0;  // "israte"
    int _score = 0;   // "score"

    void Load();
    void Save();
    // Erases the whole store (every key of every part of the game), flushes, reloads.
    void Reset();

    [[nodiscard]] int Level() const { return _level; }
    void Level(int value);
    [[nodiscard]] int Coins() const;
    void Coins(int value);
    [[nodiscard]] int RateUs() const { return _rateUs; }
    void RateUs(int value);
    [[nodiscard]] int isRate() const { return _isRate; }
    void isRate(int value);
    [[nodiscard]] int Score() const { return _score; }
    void Score(int value);

    // Forgets the process's record, so tests start as a new process would.
    static void ResetInstanceForTests();

private:
    Preferences() = default;
};
