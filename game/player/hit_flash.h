// The red flash at the screen's edge when the player is hit: the edge on the side the
// shot came from (left, right, ahead = top, behind = bottom, seen from the live camera)
// lights up and fades out.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
class Image;
}  // namespace engine

class HitFlash : public engine::Component {
public:
    // Designer-set: the four edge images, lit one at a time.
    engine::Ref<engine::Image> left, right, top, bottom;
    float flashSeconds = 0.5f;  // from full to gone
    float peakAlpha = 0.7f;

    // The player was hit by a shot from `from`; lights the edge on that side. Nothing
    // happens when the scene has no flash.
    static void FlashFrom(engine::Engine& engine, engine::Vec3 from, engine::Vec3 playerAt);
    void Flash(engine::Vec3 from, engine::Vec3 playerAt);

    // For tests: which edge is lit, and how strongly.
    [[nodiscard]] float alphaOf(const engine::Image* edge) const;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    // Counts the flashes there are, in every engine: while there is just one, the one
    // found last is it, and a hit asks only whether it is in the scene and switched on
    // instead of walking the whole scene for it.
    struct Tally {
        Tally() { ++count; }
        Tally(const Tally&) { ++count; }
        Tally& operator=(const Tally&) { return *this; }
        ~Tally() { --count; }
        static inline int count = 0;
    };
    // The flash of `engine`'s scene, as a search of the scene finds it.
    static HitFlash* find(engine::Engine& engine);

    void setAlpha(engine::Image* edge, float a) const;
    engine::Image* lit_ = nullptr;
    float remaining_ = 0;  // seconds of flash left
    Tally tally_;
    static inline engine::Ref<HitFlash> found_;
};
