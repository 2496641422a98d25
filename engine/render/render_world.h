// The render state of one engine that needs no GPU: the screen size, the live
// renderers, lights, particle effects and cameras, and the figures of the last drawn
// frame. Headless runs keep it too, so camera maths and effects work without a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/system.h"

namespace engine {

class Camera;
class MeshRenderer;
class Light;
class ParticleEffect;

// Figures the debug overlay shows, measured by the runner.
struct FrameFigures {
    double framesPerSecond = 0;
    double frameMs = 0;
    double logicMs = 0;
    double physicsMs = 0;
    double renderMs = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int staticBatches = 0;     // merged groups drawn this frame
    int dynamicRenderers = 0;  // renderers drawn one by one
    int particles = 0;
    double renderSeconds = 0;  // CPU time spent issuing the frame
};

class RenderWorld : public System {
public:
    explicit RenderWorld(Engine& engine) : engine_(&engine) {}
    // The engine's render world, added on first use. Engines that switch scenes from a
    // frame add it up front (makeEngine does), so no system is added while the engine
    // walks its systems.
    static RenderWorld& of(Engine& engine);

    // Screen size in pixels: the window's or the offscreen target's (default 1280 x 720).
    void setScreenSize(int width, int height);
    [[nodiscard]] int screenWidth() const { return width_; }
    [[nodiscard]] int screenHeight() const { return height_; }

    // The player's "show frame rate" setting: the frame figures stay up while it is on.
    bool showFrameRate = false;
    // The debug overlay of frame figures: F3 (a key event from the window or a replay)
    // shows or hides it, and a change of the setting above shows or hides it too.
    [[nodiscard]] bool overlayShown() const { return overlay_; }
    void setOverlayShown(bool on) { overlay_ = on; }
    // What the overlay shows: the runner's measures of recent frames.
    FrameFigures frameFigures;

    // Live (active and enabled) members, in the order they went live.
    [[nodiscard]] const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    [[nodiscard]] const std::vector<Light*>& lights() const { return lights_; }
    [[nodiscard]] const std::vector<ParticleEffect*>& particleEffects() const { return effects_; }
    [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }
    // Bumped whenever a renderer goes live or stops being live.
    [[nodiscard]] std::uint64_t renderersVersion() const { return renderersVersion_; }

    // The camera a frame is drawn from: the main camera, else the first live camera.
    [[nodiscard]] Camera* viewCamera() const;

    RenderStats lastFrame;

    // Membership, kept by the components' enable and disable hooks.
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Light& l) { lights_.push_back(&l); }
    void remove(Light& l);
    void add(ParticleEffect& p) { effects_.push_back(&p); }
    void remove(ParticleEffect& p);
    void add(Camera& c) { cameras_.push_back(&c); }
    void remove(Camera& c);

    // Reads F3 and the frame-rate setting, after the frame's input edges.
    void update() override;

private:
    int width_ = 1280, height_ = 720;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleEffect*> effects_;
    std::vector<Camera*> cameras_;
    std::uint64_t renderersVersion_ = 1;
    bool overlay_ = false;
    bool settingSeen_ = false;  // showFrameRate as last followed
    Engine* engine_;
};

}  // namespace engine
