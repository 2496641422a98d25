// The game program with one extra component type, TestSwitch, so command-line tests can
// build small scenes that react to keys and hold references.
#include <string>

#include "app/bootstrap.h"
#include "app/run_main.h"
#include "engine/input/input.h"
#include "engine/scene/registry.h"

namespace {

// Each press of L flips its target on or off and logs the new state.
class TestSwitch : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    int presses = 0;

protected:
    void onUpdate() override {
        if (!engine::Input::of(engine()).keyDown(engine::Key::L) || !target) return;
        ++presses;
        target->setActive(!target->activeSelf());
        engine().log().print("switch: {} {}", target->name, target->activeSelf() ? "on" : "off");
        engine().log().print("roll: {}", engine().random().range(0, 1000));
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::registerType<TestSwitch>("TestSwitch").field("target", &TestSwitch::target).field("presses", &TestSwitch::presses);
    return bayguard::runMain(argc, argv);
}
