// The message sequencer: first message at start, the next one three seconds after each
// accepted step, and one objective of the level after the last.
#include "game/level/game_tutorial.h"

#include "engine/core/engine.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"

// Walks through Instruction one message at a time: x holds the step expected next, and nextMsg is
// true only while a step may be accepted. An accepted ShowInstruction hides its message and starts
// ShowNextMsg, which after the gap shows the next one or, past the last, reports to the level.
void GameTutorial::setMessage(int index, bool shown) const {
    if (index >= 0 && index < static_cast<int>(Instruction.size()) && Instruction[static_cast<std::size_t>(index)])
        Instruction[static_cast<std::size_t>(index)]->setActive(shown);
}

void GameTutorial::onStart() {
    if (MsgPanel) MsgPanel->setActive(true);
    setMessage(0, true);
    nextMsg = true;
    x += 1;
}

void GameTutorial::ShowInstruction(int count) {
    // A step that is repeated, out of turn or sent during the gap is dropped: with x at 2, only
    // ShowInstruction(2) passes.
    if (!nextMsg || count != x) return;
    x = count + 1;
    engine().setTimeScale(1);
    if (MsgPanel) MsgPanel->setActive(false);
    // Steps count from 1 and messages from 0: step 1 hides message 0, and ShowNextMsg(1) shows
    // message 1.
    setMessage(count - 1, false);
    nextMsg = false;
    startRoutine(ShowNextMsg(count), "ShowNextMsg");
}

engine::Routine GameTutorial::ShowNextMsg(int k) {
    co_await engine::WaitSeconds{kGap};
    if (k != static_cast<int>(Instruction.size())) {
        if (MsgPanel) MsgPanel->setActive(true);
        setMessage(k, true);
        nextMsg = true;
        co_return;
    }
    engine::GameObject* controller = engine().findWithTag(tags::GameController);
    LevelManager* level = controller ? controller->getComponent<LevelManager>() : nullptr;
    if (!level) {
        engine().log().print("{}: GameTutorial: no level controller tagged {}", gameObject().path(),
                             tags::GameController);
        co_return;
    }
    // Taken off before the check, which counts a win only once Objectives is 0 or less.
    level->Objectives -= 1;
    level->OnLevelCheck();
}
