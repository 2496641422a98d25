// Where a scene object is: local position, rotation and scale under its parent, with
// the world values derived from the chain of parents. The world pose is cached: it is
// computed once, from the parent's cached pose, and reused until this transform or one
// above it changes (a change marks the whole subtree below it stale).
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

// A mirror's hook on one transform (a physics collider or body, say): `moved` is set
// whenever the transform's world pose may have changed since the mirror last read it, so
// the mirror looks only at what moved. The mirror clears the flag and reads the pose (any
// read brings the cached pose up to date, so the next change sets the flag again).
// A mirror with many watches may also give each one a bit of its own in `marks`: the
// bit is set together with `moved`, so the mirror walks the set bits rather than all its
// watches. The words belong to the mirror, which keeps room for every index it gives.
struct WatchMarks {
    std::uint64_t* words = nullptr;
};

struct TransformWatch {
    bool moved = false;
    WatchMarks* marks = nullptr;  // optional: bit `index` of it is set with `moved`
    std::uint32_t index = 0;

private:
    friend class Transform;
    void raise() {
        moved = true;
        if (marks) marks->words[index >> 6] |= std::uint64_t{1} << (index & 63);
    }
    TransformWatch* next_ = nullptr;  // the transform's other watches
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform* parent() const;

    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    [[nodiscard]] Quat localRotation() const { return localRotation_; }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    [[nodiscard]] Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalScale(Vec3 s);

    [[nodiscard]] Vec3 position() const {
        if (worldStale_) refreshWorld();
        return worldPosition_;
    }
    [[nodiscard]] Quat rotation() const {
        if (worldStale_) refreshWorld();
        return worldRotation_;
    }
    [[nodiscard]] Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    [[nodiscard]] Vec3 lossyScale() const {
        if (worldStale_) refreshWorld();
        return worldScale_;
    }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::forward(); }
    [[nodiscard]] Vec3 right() const { return rotation() * Vec3::right(); }
    [[nodiscard]] Vec3 up() const { return rotation() * Vec3::up(); }

    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
    [[nodiscard]] Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    [[nodiscard]] Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta, bool worldSpace = false);
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    // Turns so that forward points at `target`.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    // Changes whenever this transform or one above it changes (a local write, a parent's
    // write, a new parent), so facilities that mirror poses (physics bodies, renderers)
    // can tell a move by code from their own write: keep the value read after writing,
    // compare later. The value only grows; it is cheap to read (no walk of the parents),
    // and reading it brings the cached world pose up to date.
    [[nodiscard]] std::uint64_t version() const {
        if (worldStale_) refreshWorld();
        return version_;
    }

    // Hooks `w` on: it is set now if the pose is stale (it may differ from what the
    // mirror read), and again at every later change. `w` must be unhooked before it goes;
    // a transform that goes first leaves its watches set and unhooked.
    void watch(TransformWatch& w);
    void unwatch(TransformWatch& w);

private:
    friend class GameObject;
    friend class Engine;
    // A local change of this transform, or a new parent: its world pose and every one
    // below it go stale.
    void touched();
    void markStale();
    void refreshWorld() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    // The cached world pose, valid while !worldStale_. A fresh transform is stale until
    // first read. Whenever one is fresh, so is every one above it; so a stale one has
    // only stale ones below, and marking stops at the first stale transform it meets.
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_ = Vec3::one();
    mutable bool worldStale_ = true;
    // Bumped whenever the world pose goes from fresh to stale; read only when fresh, so
    // every change after a read shows as a new value.
    std::uint64_t version_ = 1;
    // Set on every fresh -> stale change. A watched transform that is stale has had its
    // watches set since it went stale: a change above a fresh transform always reaches it,
    // as everything above a fresh transform is fresh.
    TransformWatch* watches_ = nullptr;
};

}  // namespace engine
