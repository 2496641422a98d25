// A scripted good driver for the real level scene: it plays the jet ski with the player's
// own inputs only (the instruction panel's button, the "Forward", "Left" and "Right" axes
// of the on-screen layer), looking at the screen as a player does: where the ski is and
// how fast it goes, where the civilians and the camp stand, and whether the controls show.
// It keeps to the open water lanes between the city blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "game/vehicles/ship_controller.h"

namespace rescue_test {

class GoodDriver {
public:
    static constexpr double kFrame = 1.0 / 60;
    // The open rows and columns of water between the blocks.
    static constexpr float kRowZ = -5;

    // `framesRun`: how many frames the level has run before the driver takes over.
    GoodDriver(engine::Engine& e, std::uint64_t framesRun) : e_(e), frames_(framesRun) {}

    // One frame of the game, and the count that the recorded events are stamped with.
    void step() {
        e_.frame(kFrame);
        ++frames_;
    }
    // Every input given so far, stamped with the frame at whose start it takes effect,
    // counted from the scene's first frame.
    [[nodiscard]] const std::vector<engine::InputEvent>& recorded() const { return recorded_; }

    void click(const std::string& path) {
        engine::InputEvent ev;
        ev.kind = engine::InputEvent::Kind::Click;
        ev.name = path;
        give(ev);
    }
    // A key pressed and let go, as a desktop player taps it.
    void tap(engine::Key key) {
        for (bool down : {true, false}) {
            engine::InputEvent ev;
            ev.kind = engine::InputEvent::Kind::Key;
            ev.key = key;
            ev.down = down;
            give(ev);
            step();
        }
    }
    void setAxis(const char* name, float value) {
        float& last = sent_[name];
        if (last == value) return;
        last = value;
        engine::InputEvent ev;
        ev.kind = engine::InputEvent::Kind::Axis;
        ev.name = name;
        ev.value = value;
        give(ev);
    }
    void letGo() {
        setAxis("Forward", 0);
        setAxis("Left", 0);
        setAxis("Right", 0);
    }

    [[nodiscard]] engine::GameObject& ski() const { return *e_.scene()->find("/Player/JetSki"); }
    [[nodiscard]] ShipController& craft() const { return *ski().getComponent<ShipController>(); }
    [[nodiscard]] bool controlsShown() const {
        engine::GameObject* c = e_.scene()->find("/Canvas/HUD/Controls");
        return c && engine::groupState(*c).alpha > 0;
    }

    // The lanes' waypoints from the ski to `to`: out to the open row, along it, and in.
    [[nodiscard]] std::vector<engine::Vec3> route(engine::Vec3 to) const {
        engine::Vec3 from = ski().transform.position();
        std::vector<engine::Vec3> points;
        if (std::fabs(from.z - kRowZ) > 3) points.push_back({from.x, 0, kRowZ});
        if (std::fabs(to.z - kRowZ) > 3) points.push_back({to.x, 0, kRowZ});
        points.push_back(to);
        return points;
    }

    // Drives through `points`, slowing to rest at the last one, for at most `limit` seconds
    // or until `done` holds. Returns whether `done` came.
    bool drive(const std::vector<engine::Vec3>& points, const std::function<bool()>& done, double limit) {
        std::size_t next = 0;
        for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
            if (done()) {
                letGo();
                return true;
            }
            const bool last = next + 1 == points.size();
            engine::Vec3 p = ski().transform.position();
            engine::Vec3 d = points[next] - p;
            d.y = 0;
            const float dist = d.length();
            if (!last && dist < 5) {
                ++next;
                continue;
            }
            if (std::getenv("DRIVER_TRACE") && i % 30 == 0) std::fprintf(stderr, "t=%.1f pos %.1f %.1f yaw %.0f speed %.2f to %.1f %.1f ts %g\n", e_.time().time, p.x, p.z, ski().transform.eulerAngles().y, craft().speed(), points[next].x, points[next].z, e_.time().timeScale);
            steerTowards(d, dist, last);
            step();
        }
        letGo();
        return done();
    }
    // Waits with the hands off, for a cut-scene.
    void wait(double seconds) {
        letGo();
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) step();
    }

private:
    void steerTowards(engine::Vec3 d, float dist, bool last) {
        const float want = std::atan2(d.x, d.z) * 57.29578f;
        const float err = engine::deltaAngle(ski().transform.eulerAngles().y, want);
        // A turn the craft is already making carries on for a moment: ease off early.
        const float lead = craft().steering() * 25;
        const float turn = err - lead;
        setAxis("Right", turn > 3 ? 1.0f : 0.0f);
        setAxis("Left", turn < -3 ? 1.0f : 0.0f);
        float wanted = 1;
        if (std::fabs(err) > 35) wanted = 0.5f;
        if (last) wanted = std::min(wanted, dist < 3 ? 0.0f : dist / 10);
        setAxis("Forward", craft().speed() < wanted ? 1.0f : 0.0f);
    }
    engine::Input& input() const { return engine::Input::of(e_); }
    void give(engine::InputEvent ev) {
        ev.frame = frames_ + 1;  // pushed now, it takes effect as the next frame starts
        recorded_.push_back(ev);
        input().push(ev);
    }

    engine::Engine& e_;
    std::map<std::string, float> sent_;
    std::uint64_t frames_ = 0;
    std::vector<engine::InputEvent> recorded_;
};

}  // namespace rescue_test
