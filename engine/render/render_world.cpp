// Membership lists of the render world; removal keeps the order of the rest.
#include "engine/render/render_world.h"

#include <algorithm>
#include <memory>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

// Tracks which scene components are live through lists of raw pointers it does not own, so a
// component must be removed before it is destroyed. Removing one that is not listed leaves its
// list as it was. Order matters for cameras, since the front one is the fallback view.
template <class T>
void erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

RenderWorld& RenderWorld::of(Engine& engine) { return engine.systemOrAdd<RenderWorld>(engine); }

void RenderWorld::setScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Camera* RenderWorld::viewCamera() const {
    if (Camera* c = Camera::main(*engine_)) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderWorld::add(MeshRenderer& r) {
    renderers_.push_back(&r);
    ++renderersVersion_;
}

void RenderWorld::remove(MeshRenderer& r) {
    erase(renderers_, &r);
    ++renderersVersion_;
}

void RenderWorld::update() {
    // The setting is copied over only when it changes, so an overlay toggled with F3 stays that
    // way until the setting next flips.
    if (showFrameRate != settingSeen_) {
        settingSeen_ = showFrameRate;
        overlay_ = showFrameRate;
    }
    if (const Input* input = engine_->system<Input>(); input && input->keyDown(Key::F3)) overlay_ = !overlay_;
}

void RenderWorld::remove(Light& l) { erase(lights_, &l); }
void RenderWorld::remove(ParticleEffect& p) { erase(effects_, &p); }
void RenderWorld::remove(Camera& c) { erase(cameras_, &c); }

}  // namespace engine
