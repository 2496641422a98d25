// The HUD's pointer to the robot auto-aim would take next: while nothing is locked, a
// marker on a frame around the crosshair on the side where that robot is (over it when it
// is on screen, inside the frame, but out of reach), with an arrow and its distance, so a
// player who cannot see the last robot knows which way to turn. The frame keeps the marker
// in the middle of the screen, clear of the HUD's corners and the on-screen controls.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class EnemyPointer : public engine::Component {
public:
    // Designer-set: the marker widget (anchored to the screen's bottom left) and its label.
    engine::Ref<engine::RectTransform> marker;
    engine::Ref<engine::Text> label;
    float margin = 70;  // pixels kept between the marker and the screen's edge
    // Half the frame's width and height, in the canvas's units: the marker keeps to it.
    engine::Vec2 frame{190, 150};

    // For tests: where the marker was put (screen pixels) and whether it shows.
    [[nodiscard]] bool shown() const { return shown_; }
    [[nodiscard]] engine::Vec2 pixel() const { return pixel_; }

protected:
    void onLateUpdate() override;

private:
    void show(bool on);
    bool shown_ = true;
    engine::Vec2 pixel_{};
    int shownMetres_ = -1;
    const char* shownArrow_ = nullptr;
};
