// The cross-scene state of the running process: which level is played, whether it is
// lost, how it was chosen, the vehicle skin, whether the aircraft is live, and the HUD
// counter. The coin balance is not cached: it is the stored "coins", read on every use.
#pragma once

#include <optional>
#include <string>

class GameManager {
public:
    static GameManager& Instance();

    int CurrentLevel = 1;
    std::optional<std::string> GameStatus;  // empty while undecided or won; "Loose" once lost
    int SessionStatus = 0;                  // 1 once a level was chosen through the front end
    bool IsGameStart = false;
    int vehicleSelected = 0;                // skin index 0, 1 or 2
    bool jetskiflying = false;
    bool tutorialRequested = false;         // "How to play": level 1 opens with the tutorial again

    [[nodiscard]] int victimCounter() const { return victimCounter_; }
    void victimCounter(int value) { victimCounter_ = value; }

    [[nodiscard]] int GetCoins() const;
    // Adds to the balance (never replaces it); a negative amount subtracts.
    void SetCoins(int coins);
    // One finished task of the running level, counted by its level controller.
    void TaskComplete();

    [[nodiscard]] bool lost() const { return GameStatus && *GameStatus == "Loose"; }

    static void ResetInstanceForTests();

private:
    GameManager() = default;
    int victimCounter_ = 0;
};
