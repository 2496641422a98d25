// One headless run from start-up scene to exit status.
#include "app/runner.h"

#include <cstdio>
#include <fstream>
#include <regex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "app/level_choice.h"
#include "app/run_setup.h"
#include "engine/core/data_error.h"
#include "engine/input/input.h"
#include "engine/input/replay.h"
#include "engine/render/gl/offscreen_renderer.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"
#include "engine/scene/inspect.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace bayguard {

namespace {
constexpr const char* kLevelSceneName = "GamePlay";
}

void loadStartScene(engine::SceneManager& scenes, const RunOptions& o) {
    if (o.sceneFile) {
        chooseLevel(o, *o.sceneFile);
        scenes.loadFileNow(*o.sceneFile);
        return;
    }
    int index = 0;
    if (o.level) {
        auto gamePlay = scenes.list().indexOf(kLevelSceneName);
        if (!gamePlay) throw engine::DataError("--level", "", "the scene list has no scene named GamePlay");
        index = *gamePlay;
        chooseLevel(o, scenes.list().at(index)->file);
    }
    if (o.scene) {
        const std::string& s = *o.scene;
        bool numeric = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) index = std::stoi(s);
        else if (auto i = scenes.list().indexOf(s)) index = *i;
        else throw engine::DataError("--scene", "", "no scene named \"" + s + "\" in the scene list");
        if (!scenes.list().at(index))
            throw engine::DataError("--scene", "", "no scene with build index " + s);
    }
    scenes.loadNow(index);
}

std::optional<std::string> checkPictureOptions(const RunOptions& o, bool headless) {
    if (o.fullscreen && headless)
        return "--fullscreen: the headless runner has no window (run without --headless, with a display)";
    if (o.screenshot && !o.at) return "--screenshot FILE needs --at SECONDS: when to take the picture";
    if (o.at && !o.screenshot) return "--at SECONDS needs --screenshot FILE: where to write the picture";
    return std::nullopt;
}

int runHeadless(const RunOptions& o) {
    auto prepared = prepareRun(o, true, 1);
    if (!prepared) return 2;
    std::optional<std::regex> until = std::move(prepared->until);
    std::vector<engine::InputEvent> replay = std::move(prepared->replay);
    engine::Engine& eng = *prepared->engine;

    auto* input = eng.system<engine::Input>();
    auto* scenes = engine::SceneManager::of(eng);
    input->setRecording(o.record.has_value());
    if (!input->pointerHandler) {
        input->pointerHandler = [&eng](const engine::InputEvent& e) {
            eng.log().print("replay: {} ignored: this build has no UI", e.name.empty() ? "tap" : e.name);
        };
    }
    int status = -1;
    scenes->onError = [&](const engine::DataError& e) {
        say(e.what());
        status = 2;
    };

    bool matched = false;
    int listener = -1;
    if (until) listener = eng.log().addListener([&](std::string_view line) {
        if (!matched && std::regex_search(line.begin(), line.end(), *until)) matched = true;
    });

    // The picture's size is known before the first scene starts, so what it lays out or
    // projects at start-up uses it.
    const int width = o.width.value_or(1280), height = o.height.value_or(720);
    engine::RenderWorld::of(eng).setScreenSize(width, height);
    if (auto* ui = eng.system<engine::UiSystem>())
        ui->setScreenSize({static_cast<float>(width), static_cast<float>(height)});

    try {
        loadStartScene(*scenes, o);
    } catch (const engine::DataError& e) {
        say(e.what());
        return 2;
    }

    std::unique_ptr<engine::OffscreenRenderer> offscreen;
    if (o.screenshot) {
        std::string error;
        offscreen = engine::OffscreenRenderer::create(width, height, error);
        if (!offscreen) {
            say("bayguard: --screenshot: " + error);
            return 2;
        }
    }
    bool shotTaken = false;

    engine::ReplayPlayer player(std::move(replay));
    const double dt = 1.0 / o.fps;
    std::uint64_t frame = 0;
    while (status < 0) {
        ++frame;
        double realTime = static_cast<double>(frame) * dt;
        std::vector<std::string> inspects;
        for (auto& e : player.due(frame, realTime)) {
            if (e.kind == engine::InputEvent::Kind::Inspect) inspects.push_back(e.name);
            else input->push(e);
        }
        eng.frame(dt);
        for (auto& request : inspects) eng.log().write(engine::inspectLine(eng, request));
        if (status >= 0) break;
        if (offscreen && !shotTaken && realTime + 1e-9 >= *o.at) {
            offscreen->render(eng);
            if (auto error = engine::writePng(*o.screenshot, offscreen->pixels())) {
                say("bayguard: --screenshot: " + *error);
                status = 2;
                break;
            }
            eng.log().print("screenshot: {} ({} x {})", *o.screenshot, width, height);
            shotTaken = true;
            // A run that asks for nothing but the picture ends with it.
            if (!o.seconds && !o.frames && !until) {
                status = 0;
                break;
            }
        }
        if (until && matched) {
            status = 0;
            break;
        }
        if (eng.quitRequested()) {
            status = 0;
            break;
        }
        bool limit = (o.frames && frame >= *o.frames) || (o.seconds && realTime + 1e-9 >= *o.seconds);
        if (limit) status = until ? 1 : 0;
    }
    if (listener >= 0) eng.log().removeListener(listener);
    if (offscreen && !shotTaken && status != 2) {
        say(fmt::format("bayguard: --screenshot: the run ended at {:.3f} s, before --at {} s; no picture was written",
                        static_cast<double>(frame) * dt, *o.at));
        status = 2;
    }

    return finishRun(o, eng, status);
}

}  // namespace bayguard
