// The tutorial controller of level 1, on its own object of the level scene: it shows the
// instruction panels one at a time, reveals the HUD's controls, reacts to the player
// reaching the marked spots and to the first tutorial robot's death, and hands over to
// the normal start of level 1 six seconds after the last panel was asked for.
#pragma once

#include <vector>

#include "engine/core/singleton.h"

class GameTutorial;

class TutorialManager : public engine::SingletonPattern<TutorialManager> {
public:
    static constexpr double kShowDelay = 0.6;      // from a request to its panel
    static constexpr double kHandOverDelay = 6.0;  // from the last request to levelStart

    engine::Ref<engine::GameObject> player;  // the hub; its bike is found below it
    engine::Ref<engine::GameObject> robotIcon, flyingIcon, timerIcon, minimapIcon, accelarateIcon, reverseIcon,
        leftRightIcon, shootIcon, recticleIcon;
    engine::Ref<GameTutorial> levelTutorialScript;
    std::vector<engine::Ref<engine::GameObject>> instructions;
    engine::Ref<engine::GameObject> robot1, robot2;
    int lastIndex = 0;

    void NextInstruction(int index);
    engine::Routine ShowInstruction(int index);
    void OnEnter_Spot1();
    void OnEnter_Spot2();
    void OnEnter_Spot3();
    void OnDestroy_Robot1();
    // The hand-over: the tutorial object goes off and the level controller's object is
    // switched off and on again, which sets level 1 up as a normal level.
    void levelStart();
    // The panels' "Skip tutorial" button: the hand-over at once, nothing left pending.
    void SkipTutorial();

protected:
    void onStart() override;

private:
    void handOver();
    void advance();
    void pullHandBrake(bool pulled) const;
    static void activate(const engine::Ref<engine::GameObject>& object);
    static void refreshEnemiesAndMap();
};
