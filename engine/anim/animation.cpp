// Stepping the live Animators and applying their root motion; the graph asset cache.
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/anim/anim_graph_loader.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/core/data_error.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_list.h"

namespace engine {

namespace {

// The name is checked before any path is built from it. A refused name and an absent file both
// throw MissingAnimGraph here, ahead of the loader, so they can be told apart from a file whose
// contents are bad.
std::shared_ptr<const AnimGraph> readGraphAsset(Engine& engine, std::string_view name) {
    const std::filesystem::path& contentDir = engine.config().contentDir;
    std::string n(name);
    // A leading '/' would make the name an absolute path, and joining that to contentDir drops
    // contentDir. The ".." test matches anywhere in the name, so "a/../b" is refused and so is
    // "a..b".
    if (n.empty() || n.front() == '/' || n.find("..") != std::string::npos || n.find('\\') != std::string::npos)
        throw MissingAnimGraph(n, "", "an animation graph is named by its path under the content folder, like \"anim/robot\"");
    std::filesystem::path file = contentDir / (n + ".json");
    std::string shown = shownPath(file);
    // With an error code the file test answers false instead of throwing, so a path that cannot be
    // examined is reported as not existing.
    std::error_code ec;
    if (contentDir.empty() || !std::filesystem::is_regular_file(file, ec))
        throw MissingAnimGraph(shown, "", "no animation graph \"" + n + "\": " + shown + " does not exist");
    return loadAnimGraphFile(file, n, shown, modelClipLookup(engine));
}

std::optional<AnimClip> clipOfModel(Engine& engine, std::string_view name, std::string& error) {
    // Splits at the first '#': "models/robot#Wave" gives the model "models/robot" and the clip
    // "Wave". A '#' at either end would leave one half empty and is refused; a second '#' stays in
    // the clip name.
    const std::size_t hash = name.find('#');
    if (hash == std::string_view::npos || hash == 0 || hash + 1 == name.size()) {
        error = "a clip is named by its model and animation, like \"models/robot#Wave\"";
        return std::nullopt;
    }
    const std::string modelName(name.substr(0, hash)), clipName(name.substr(hash + 1));
    std::string why;
    const GltfModel* model = Assets::of(engine).model(modelName, &why);
    if (!model) {
        error = why;
        return std::nullopt;
    }
    auto it = model->clips.find(clipName);
    if (it == model->clips.end()) {
        std::string known;
        for (const auto& [n, c] : model->clips) known += (known.empty() ? "" : ", ") + n;
        error = "no animation \"" + clipName + "\" in " + modelName + " (" + (known.empty() ? "it has none" : "it has " + known) + ")";
        return std::nullopt;
    }
    AnimClip clip;
    clip.length = it->second.length;
    for (const GltfChannel& c : it->second.channels) {
        // One channel that cannot be played refuses the whole clip, so a graph does not get a clip
        // with part of its motion left out.
        if (c.path != "rotation") {
            error = "clip \"" + std::string(name) + "\" drives the " + c.path + " of node \"" + c.node +
                    "\"; a clip here turns joints only";
            return std::nullopt;
        }
        if (c.interpolation != "LINEAR") {
            error = "clip \"" + std::string(name) + "\" turns node \"" + c.node + "\" with " + c.interpolation +
                    " keys; a clip here plays LINEAR keys";
            return std::nullopt;
        }
        AnimClip::Track t;
        t.joint = c.node;
        // Stops at the shorter of the two arrays, so each key has both a time and a rotation.
        for (std::size_t k = 0; k < c.times.size() && k < c.rotations.size(); ++k) t.keys.emplace_back(c.times[k], c.rotations[k]);
        clip.tracks.push_back(std::move(t));
    }
    return clip;
}

}  // namespace

// The lookup holds the engine by reference and must not outlive it.
AnimClipLookup modelClipLookup(Engine& engine) {
    return [&engine](std::string_view name, std::string& error) { return clipOfModel(engine, name, error); };
}

Animation& Animation::of(Engine& engine) { return engine.systemOrAdd<Animation>(engine); }

// The graph is stored only after it was read, so a load that throws leaves the cache as it was and
// the next request reads the file again. Animators that name the same graph share one object,
// which lets them share poses: refreshPose looks those up by the graph's address.
std::shared_ptr<const AnimGraph> Animation::graph(std::string_view name) {
    if (auto it = graphs_.find(name); it != graphs_.end()) return it->second;
    auto g = readGraphAsset(engine_, name);
    graphs_.emplace(std::string(name), g);
    return g;
}

std::shared_ptr<const AnimGraph> loadAnimGraphAsset(Engine& engine, std::string_view name) {
    return Animation::of(engine).graph(name);
}

// A second entry for the same Animator would step it twice a frame.
void Animation::add(Animator& animator) {
    for (auto& r : live_)
        if (r.get() == &animator) return;
    live_.emplace_back(&animator);
}

// Only empties the entry. Erasing it would shift the later ones while update() walks the list by
// index, and one would miss its step; update() drops the empty entries when its loop is done.
void Animation::remove(Animator& animator) {
    for (auto& r : live_)
        if (r.get() == &animator) r.reset();
}

std::size_t Animation::liveCount() const {
    return static_cast<std::size_t>(std::count_if(live_.begin(), live_.end(), [](auto& r) { return r.get(); }));
}

void Animation::update() {
    const double dt = engine_.time().frameDelta;
    // By index: root motion may switch objects on or off, which adds or removes entries.
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Animator* a = live_[i].get();
        if (!a || !a->isActiveAndEnabled()) continue;
        RootMotionDelta d = a->step(dt, &poses_);
        // Standing still is root motion too: a body stops when its animation stands.
        if (!a->applyRootMotion) continue;
        Transform& t = a->transform();
        // The delta is turned by the rotation the object has before this step's own turn, which
        // applyRootMotion adds afterwards.
        applyRootMotion(*a, {t.rotation() * d.localDelta, d.turnDegrees, dt});
    }
    // Sampled poses are shared within one update only.
    poses_.clear();
    std::erase_if(live_, [](const Ref<Animator>& r) { return !r.get(); });
}

// Returns false when the body cannot take the motion, and the caller then places the transform. A
// step of no time is refused because the velocity is a division by it.
bool Animation::moveBody(GameObject& g, const RootMotionStep& step) const {
    RigidBody* body = g.getComponent<RigidBody>();
    if (!body || !body->isActiveAndEnabled() || !body->simulated() || body->isKinematic() || step.seconds <= 0) return false;
    // The body's own drag would slow the walk; ask for as much more as it takes away.
    double keep = 1.0 - body->drag * engine_.time().physicsStep;
    // With a drag of 2 and a physics step of 0.02, keep is 0.96, and 0.1 units in 0.02 seconds ask
    // for about 5.21 units per second instead of 5. At 0.05 or less the velocity would be at least
    // twenty times too high, or the division would be by zero or a negative number.
    if (keep <= 0.05) return false;
    Vec3 v = step.worldDelta / static_cast<float>(step.seconds * keep);
    if (step.worldDelta.y == 0) v.y = body->velocity().y;  // gravity goes on acting
    body->setVelocity(v);
    return true;
}

// A handler that returns true takes the whole step, the turn included.
void Animation::applyRootMotion(Animator& animator, const RootMotionStep& step) {
    GameObject& g = animator.gameObject();
    if (rootMotionHandler_ && rootMotionHandler_(g, step)) return;
    Transform& t = g.transform;
    // Multiplying from the left turns about the world's up axis, however the object is tilted.
    // Normalizing keeps rounding errors from building up over many frames.
    if (step.turnDegrees != 0) t.setRotation((Quat::axisAngle(Vec3::up(), step.turnDegrees) * t.rotation()).normalized());
    // moveBody comes before the test for a zero delta, because a body has to be given zero
    // horizontal speed to stop.
    if (moveBody(g, step) || step.worldDelta == Vec3{}) return;
    t.setPosition(t.position() + step.worldDelta);
}

}  // namespace engine
