// The tutorial's message sequencer: one message at a time, each waiting for the player
// action that proves its control was learnt (bound in the scene with its step number).
// Three seconds after the last step the level counts one objective done.
#pragma once

#include <vector>

#include "engine/core/component.h"

class GameTutorial : public engine::Component {
public:
    static constexpr double kGap = 3.0;  // seconds without a message between two

    std::vector<engine::Ref<engine::GameObject>> Instruction;
    engine::Ref<engine::GameObject> MsgPanel;
    bool nextMsg = false;
    int x = 0;  // the step number the next accepted ShowInstruction must carry

    void ShowInstruction(int count);
    engine::Routine ShowNextMsg(int k);

protected:
    void onStart() override;

private:
    void setMessage(int index, bool shown) const;
};
