// The one place that knows every facility and every game folder.
#include "app/bootstrap.h"

#include <cstdlib>

#include "engine/anim/animation.h"
#include "engine/anim/register_anim.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/register_audio.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/nav/register_nav.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics.h"
#include "engine/render/render_types.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "engine/ui/ui_system.h"
#include "game/bot/register_bot.h"
#include "game/register_game.h"

namespace bayguard {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerRenderTypes();
    engine::registerUiTypes();
    engine::registerServiceTypes();
    engine::registerAnimTypes();
    engine::registerAudioTypes();
    engine::registerPhysicsTypes();
    engine::registerNavTypes();
    registerGameTypes();
}

std::filesystem::path contentDir() {
    if (const char* env = std::getenv("BAYGUARD_CONTENT"); env && *env) return env;
    return BAYGUARD_CONTENT_DIR;
}

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "bayguard";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "bayguard";
    return std::filesystem::current_path() / "bayguard-data";
}

std::unique_ptr<engine::Engine> makeEngine(engine::EngineConfig config) {
    registerAllTypes();
    if (config.contentDir.empty()) config.contentDir = contentDir();
    auto list = engine::SceneList::load(config.contentDir);
    auto e = std::make_unique<engine::Engine>(std::move(config));
    e->addSystem(std::make_unique<engine::Input>(*e));
    e->addSystem(std::make_unique<engine::UiSystem>(*e));
    engine::addServices(*e);
    e->addSystem(std::make_unique<engine::Physics>(*e));
    e->addSystem(std::make_unique<engine::Navigation>(*e));
    e->addSystem(std::make_unique<engine::Animation>(*e));
    e->addSystem(std::make_unique<engine::Audio>(*e, engine::openAudioDeviceFor(e->config().headless, e->log())));
    e->addSystem(std::make_unique<engine::RenderWorld>(*e));
    // Here rather than on first use, so the asset library lets go of what a new scene does
    // not hold before the runner hands the freed heap pages back (systems hear of a
    // loaded scene in the order they were added).
    engine::Assets::of(*e);
    e->addSystem(std::make_unique<engine::SceneManager>(*e, std::move(list)));
    addAutoplayBot(*e);
    return e;
}

}  // namespace bayguard
