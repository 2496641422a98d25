// Placing the HUD's enemy pointer on the screen's edge towards the next robot.
#include "game/player/enemy_pointer.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/player/ai_robot_character.h"
#include "game/player/character.h"

namespace {
constexpr float kAimLift = 1.5f;  // the marker points at the robot's chest, not its feet
}  // namespace

void EnemyPointer::show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    if (marker) marker->gameObject().setActive(on);
}

void EnemyPointer::onLateUpdate() {
    Character* hub = Character::Instance();
    AIRobotCharacter* target = hub && !hub->aiming && hub->currentController ? hub->nearestLivingEnemy() : nullptr;
    engine::Camera* camera = target ? hub->activeCamera() : nullptr;
    if (!target || !camera || !marker) {
        show(false);
        return;
    }
    engine::Vec3 at = target->transform().position() + engine::Vec3{0, kAimLift, 0};
    engine::Vec3 p = camera->worldToScreenPoint(at);
    const engine::UiSystem& ui = engine::UiSystem::of(engine());
    engine::Vec2 screen = ui.screenSize();
    engine::Vec2 centre{screen.x / 2, screen.y / 2};
    engine::Vec2 d{p.x - centre.x, p.y - centre.y};
    // Behind the camera the projection comes out mirrored: the robot is the other way,
    // and below the middle it reads as "turn round".
    if (p.z <= 0) {
        d = {-d.x, -d.y};
        if (std::fabs(d.x) < 1 && std::fabs(d.y) < 1) d = {0, -1};
        d.y = -std::fabs(d.y) - 1;
    }
    const float scale = ui.scaleOf(marker->gameObject());
    float halfW = std::max(1.0f, std::min(centre.x - margin, frame.x * scale));
    float halfH = std::max(1.0f, std::min(centre.y - margin, frame.y * scale));
    float reach = std::max(std::fabs(d.x) / halfW, std::fabs(d.y) / halfH);
    bool onEdge = p.z <= 0 || reach > 1;
    if (onEdge) d = {d.x / reach, d.y / reach};
    pixel_ = {centre.x + d.x, centre.y + d.y};
    show(true);
    if (auto pos = ui.posForScreenPoint(marker->gameObject(), pixel_)) marker->pos = *pos;
    if (!label) return;
    const char* arrow = "v";  // over the robot itself
    if (onEdge) {
        if (std::fabs(d.x) / halfW >= std::fabs(d.y) / halfH) arrow = d.x < 0 ? "<" : ">";
        else arrow = d.y < 0 ? "v" : "^";
    }
    float metres = engine::distance(hub->currentController->transform.position(), target->transform().position());
    int whole = static_cast<int>(std::lround(metres));
    // Written again only when it reads differently: no new text every frame.
    if (label->text.empty() || whole != shownMetres_ || arrow != shownArrow_)
        label->text = fmt::format("{} {} m", arrow, whole);
    shownMetres_ = whole;
    shownArrow_ = arrow;
}
