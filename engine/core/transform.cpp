// World poses are derived from the parent's cached world pose when first read after a
// change, so a read costs one step up the chain at most, never a walk to the root.
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform : nullptr;
}

Transform::~Transform() {
    while (TransformWatch* w = watches_) {
        watches_ = w->next_;
        w->next_ = nullptr;
        w->raise();
    }
}

void Transform::watch(TransformWatch& w) {
    w.next_ = watches_;
    watches_ = &w;
    if (worldStale_) w.raise();
}

void Transform::unwatch(TransformWatch& w) {
    for (TransformWatch** p = &watches_; *p; p = &(*p)->next_) {
        if (*p != &w) continue;
        *p = w.next_;
        w.next_ = nullptr;
        return;
    }
}

void Transform::touched() { markStale(); }

void Transform::markStale() {
    if (worldStale_) return;  // everything below is stale already (and its watches set)
    worldStale_ = true;
    ++version_;
    for (TransformWatch* w = watches_; w; w = w->next_) w->raise();
    for (const auto& child : owner_->children()) child->transform.markStale();
}

// The same expressions, in the same order, as composing the parent's world pose with
// this local pose step by step: the cached floats are those an uncached walk gives.
void Transform::refreshWorld() const {
    if (const Transform* p = parent()) {
        if (p->worldStale_) p->refreshWorld();
        worldPosition_ = p->worldPosition_ + p->worldRotation_ * scale(p->worldScale_, localPosition_);
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = scale(p->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

// A write of the very bits already held changes nothing: the cached world pose, the
// version and the watches stay as they are, so a script that holds an object still by
// writing its pose every frame does not make the subtree and its mirrors look again.
void Transform::setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    touched();
}
void Transform::setLocalRotation(Quat q) {
    const Quat n = q.normalized();
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    touched();
}
void Transform::setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    touched();
}

Vec3 Transform::transformPoint(Vec3 local) const {
    if (worldStale_) refreshWorld();
    return worldPosition_ + worldRotation_ * scale(worldScale_, local);
}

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
