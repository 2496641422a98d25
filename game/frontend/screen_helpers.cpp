// The front end's shared helpers.
#include "game/frontend/screen_helpers.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"

namespace frontend {

// Offers the screens small functions that hold no state of their own and reach the log, input,
// store and scenes through the engine they are given, or through the component's.
void reportBadData(const engine::Component& c, std::string_view what) {
    c.engine().log().print("{} on {}: {}", c.typeName(), c.gameObject().path(), what);
}

bool backKeyHeld(engine::Engine& e) {
    // Any platform name other than exactly "android" returns before the input is read.
    if (e.config().platform != "android") return false;
    return engine::Input::of(e).key(engine::Key::Back);
}

void showLoadProgress(engine::Image* bar, const engine::SceneLoadProgress& load) {
    // A screen without a bar may pass null.
    if (!bar) return;
    bar->setFillAmount(load.progress >= 0.9f ? 1.0f : load.progress);
}

int quietCoins(engine::Engine& e) { return e.store().getInt("coins", 0); }

void loadPreviousScene(engine::Engine& e) {
    engine::SceneManager& scenes = engine::SceneManager::of(e);
    int previous = scenes.activeIndex() - 1;
    // From build index 2 this loads 1; from index 0 previous is -1, which is logged and loads
    // nothing.
    if (previous < 0) {
        e.log().print("back: scene \"{}\" has no scene before it in the build order", scenes.activeName());
        return;
    }
    scenes.load(previous);
}

}  // namespace frontend
