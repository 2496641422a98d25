// Rotations that scripts work out every frame from inputs that mostly hold still (a
// heading, a bank angle, a camera's yaw): each is worked out again only when its input is
// not bit for bit the one of the last call, so a craft or a camera standing still pays
// nothing, and the answer is the very one working it out gives.
#pragma once

#include "engine/core/math.h"

// The heading (the y of the Euler angles) of a rotation.
class HeadingOf {
public:
    [[nodiscard]] float operator()(engine::Quat q) {
        if (!known_ || !engine::sameBits(q, last_)) {
            last_ = q;
            heading_ = q.eulerAngles().y;
            known_ = true;
        }
        return heading_;
    }

private:
    engine::Quat last_{};
    float heading_ = 0;
    bool known_ = false;
};

// The rotation of Euler angles in degrees: Quat::euler.
class EulerRotation {
public:
    [[nodiscard]] engine::Quat operator()(engine::Vec3 degrees) {
        if (!known_ || !engine::sameBits(degrees, last_)) {
            last_ = degrees;
            rotation_ = engine::Quat::euler(degrees);
            known_ = true;
        }
        return rotation_;
    }

private:
    engine::Vec3 last_{};
    engine::Quat rotation_{};
    bool known_ = false;
};
