// Closing a tutorial panel.
#include "game/level/close_tutorial_instruction.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/level/tutorial_manager.h"

void CloseTutorialInstruction::OnClick_Close() {
    if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->NextInstruction(nextInstructionIndex);
    engine().log().print("clicked on close tutorial instruction with index {}", nextInstructionIndex);
    gameObject().setActive(false);
}

// Return works the button as a tap would, so every call bound to it runs.
void CloseTutorialInstruction::onUpdate() {
    auto* input = engine().system<engine::Input>();
    if (!input || !input->keyDown(engine::Key::Return)) return;
    if (engine::Button* button = closeButton.get()) button->Click();
    else OnClick_Close();
}
