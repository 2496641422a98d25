// World poses are derived on demand from the parent chain; scenes are shallow, so this
// stays cheap and never goes stale.
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform : nullptr;
}

void Transform::touched() { ++version_; }

std::uint64_t Transform::version() const {
    std::uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent()) v += t->version_;
    return v;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touched();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touched();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touched();
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const { return position() + rotation() * scale(lossyScale(), local); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().inverse() * (world - position());
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::setPosition(Vec3 p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    const Transform* par = parent();
    setLocalRotation(par ? par->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vec3 delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(Vec3 eulerDegrees, bool worldSpace) {
    Quat r = Quat::euler(eulerDegrees);
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

}  // namespace engine
