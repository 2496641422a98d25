// Closing a tutorial panel.
#include "game/level/close_tutorial_instruction.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "game/level/tutorial_manager.h"

void CloseTutorialInstruction::OnClick_Close() {
    if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->NextInstruction(nextInstructionIndex);
    engine().log().print("clicked on close tutorial instruction with index {}", nextInstructionIndex);
    gameObject().setActive(false);
}

// Return works the button as a tap would, so every call bound to it runs; only while a
// tap could work it (not behind the pause panel), and not while the keyboard focus is
// shown, which presses with Return itself: one press, one action.
void CloseTutorialInstruction::onUpdate() {
    if (!engine::Input::of(engine()).keyDown(engine::Key::Return)) return;
    if (engine::UiSystem::of(engine()).focusShown()) return;
    engine::Button* button = closeButton.get();
    if (!button) return OnClick_Close();
    const engine::GroupState group = engine::groupState(button->gameObject());
    if (engine::UiSystem::interactable(*button) && group.blocksRaycasts && group.alpha > 0) button->Click();
}
