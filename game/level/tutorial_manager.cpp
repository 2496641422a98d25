// The tutorial's start-up, its panel requests, the spot and robot handlers and the
// hand-over to the normal start of level 1.
#include "game/level/tutorial_manager.h"

#include "engine/services/motorbike.h"
#include "game/level/game_tutorial.h"
#include "game/level/level_manager.h"
#include "game/progress/tutorial_progress.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"

void TutorialManager::activate(const engine::Ref<engine::GameObject>& object) {
    if (object) object->setActive(true);
}

void TutorialManager::refreshEnemiesAndMap() {
    if (Character* hub = Character::Instance()) hub->UpdateEnemiesAndMap();
}

// Runs the first time the tutorial object is switched on; only level 1 has a tutorial.
void TutorialManager::onStart() {
    if (GameManager::Instance().CurrentLevel != 1) return;
    if (levelTutorialScript) levelTutorialScript->gameObject().setActive(true);
    for (auto* icon : {&robotIcon, &flyingIcon, &timerIcon, &minimapIcon, &accelarateIcon, &reverseIcon, &leftRightIcon,
                       &shootIcon, &recticleIcon})
        activate(*icon);
    if (!instructions.empty()) activate(instructions[0]);
}

void TutorialManager::NextInstruction(int index) {
    if (index < 0) return;
    const int count = static_cast<int>(instructions.size());
    if (index >= count) {
        if (LevelManager* level = LevelManager::Instance()) level->gameObject().setActive(true);
    }
    if (index == count - 1) invoke("levelStart", kHandOverDelay);
    startRoutine(ShowInstruction(index), "ShowInstruction");
}

engine::Routine TutorialManager::ShowInstruction(int index) {
    co_await engine::WaitSeconds{kShowDelay};
    if (index >= static_cast<int>(instructions.size())) co_return;
    lastIndex = index;
    activate(instructions[static_cast<std::size_t>(index)]);
}

void TutorialManager::advance() {
    lastIndex += 1;
    NextInstruction(lastIndex);
}

// The bike below the player brakes hard for the moment a new panel is asked for and
// ends with its hand brake released.
void TutorialManager::pullHandBrake(bool pulled) const {
    auto* bike = player ? player->getComponentInChildren<engine::Motorbike>(true) : nullptr;
    if (bike) bike->HandBrake(pulled);
}

void TutorialManager::OnEnter_Spot1() {
    if (Character* hub = Character::Instance()) hub->enableAutoAim = false;
    pullHandBrake(true);
    advance();
    pullHandBrake(false);
    activate(leftRightIcon);
}

void TutorialManager::OnEnter_Spot2() {
    if (Character* hub = Character::Instance()) hub->enableAutoAim = true;
    pullHandBrake(true);
    advance();
    pullHandBrake(false);
    refreshEnemiesAndMap();
    activate(shootIcon);
    activate(recticleIcon);
}

void TutorialManager::OnEnter_Spot3() {
    pullHandBrake(true);
    advance();
    pullHandBrake(false);
    activate(robotIcon);
    activate(robot1);
    refreshEnemiesAndMap();
}

void TutorialManager::OnDestroy_Robot1() {
    advance();
    activate(robot2);
}

// A second request of the last panel schedules a second hand-over; once the tutorial is
// off, the level is running and must not be set up again.
void TutorialManager::levelStart() {
    if (!gameObject().activeSelf()) return;
    tutorial_progress::markDone("finished");
    handOver();
}

void TutorialManager::handOver() {
    gameObject().setActive(false);
    LevelManager* level = LevelManager::Instance();
    if (level) level->gameObject().setActive(false);
    refreshEnemiesAndMap();
    if (level) level->gameObject().setActive(true);
    refreshEnemiesAndMap();
}

void TutorialManager::SkipTutorial() {
    if (!gameObject().activeInHierarchy()) return;
    cancelInvoke("levelStart");
    stopAllRoutines();
    tutorial_progress::markDone("skipped");
    handOver();
}
