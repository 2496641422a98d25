// Exact overlap tests of boxes, spheres and capsules. A sphere is a point and a capsule a
// segment, each swept by its radius (Bullet keeps them so: the radius is their margin); a
// box keeps a core a margin smaller than its size, and Bullet rounds it by that margin
// when it meets a rounded shape but tests two boxes as sharp boxes. Shapes that nearly
// touch (resting exactly against a trigger's face, say) are left to Bullet, so the
// answer at the very edge is always Bullet's own.
#include "engine/physics/internal/overlap_test.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::detail {

namespace {

// A point or segment swept by a radius, in world space.
struct Swept {
    btVector3 p0, p1;
    btScalar radius = 0;
};

// Counters rounding when two box edges are nearly parallel (their cross product ~ 0).
constexpr btScalar kParallel = 1e-6f;

bool swept(const btCollisionShape& s, const btTransform& pose, Swept& out) {
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out.p0 = out.p1 = pose.getOrigin();
        out.radius = static_cast<const btSphereShape&>(s).getRadius();
        return true;
    }
    if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& c = static_cast<const btCapsuleShape&>(s);
        btVector3 half(0, 0, 0);
        half[c.getUpAxis()] = c.getHalfHeight();
        out.p0 = pose * -half;
        out.p1 = pose * half;
        out.radius = c.getRadius();
        return true;
    }
    return false;
}

// Where no test can be sure that two rounding errors fall the same way as Bullet's: the
// shapes nearly touch, and Bullet decides (1 mm; Bullet's own tolerances are far finer).
constexpr btScalar kBand = 1e-3f;
// A box-edge cross product shorter than this is no axis of its own (the faces cover it).
constexpr btScalar kDegenerate = 1e-3f;

// Within reach: the squared distance d2 against the sum of the radii.
Overlap within(btScalar d2, btScalar reach) {
    if (reach > kBand && d2 < (reach - kBand) * (reach - kBand)) return Overlap::Yes;
    if (d2 > (reach + kBand) * (reach + kBand)) return Overlap::No;
    return Overlap::Near;
}

// Separating axes of two boxes (half extents a and b), b posed in a's frame. Each axis
// gives the gap along it (s) and the axis's length (n): a gap beyond the band separates
// them; any real axis within the band leaves the answer to Bullet.
Overlap boxesOverlap(const btVector3& a, const btVector3& b, const btTransform& bInA) {
    const btMatrix3x3& R = bInA.getBasis();
    const btVector3& t = bInA.getOrigin();
    btScalar absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(R[i][j]) + kParallel;
    bool near = false;
    auto axis = [&](btScalar gap, btScalar length) {
        if (gap > kBand * length) return false;
        if (length > kDegenerate && gap >= -kBand * length) near = true;
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        btScalar rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (!axis(std::fabs(t[i]) - (a[i] + rb), 1)) return Overlap::No;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (!axis(std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) - (ra + b[j]), 1)) return Overlap::No;
    }
    // The nine axes a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            btScalar rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            btScalar length = std::sqrt(std::max(btScalar(0), 1 - R[i][j] * R[i][j]));
            if (!axis(std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) - (ra + rb), length)) return Overlap::No;
        }
    }
    return near ? Overlap::Near : Overlap::Yes;
}

btScalar pointBoxDistance2(const btVector3& p, const btVector3& h) {
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        btScalar e = std::fabs(p[i]) - h[i];
        if (e > 0) d2 += e * e;
    }
    return d2;
}

// The squared distance between the segment p0-p1 (in the box's frame) and the box of half
// extents h, or any value under `enough` once one is found. The squared distance along
// the segment is convex and quadratic between the points where a coordinate crosses a
// face's plane, so its least value is found exactly piece by piece.
btScalar segmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& h, btScalar enough) {
    btScalar best = std::min(pointBoxDistance2(p0, h), pointBoxDistance2(p1, h));
    if (best < enough) return best;
    const btVector3 d = p1 - p0;
    std::array<btScalar, 8> ts{};
    int n = 0;
    auto add = [&](btScalar t) {  // kept in order as they come
        int k = n++;
        for (; k > 0 && ts[k - 1] > t; --k) ts[k] = ts[k - 1];
        ts[k] = t;
    };
    add(0);
    add(1);
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar face : {-h[i], h[i]}) {
            btScalar t = (face - p0[i]) / d[i];
            if (t > 0 && t < 1) add(t);
        }
    }
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar lo = ts[k], hi = ts[k + 1];
        if (!(hi > lo)) continue;
        const btScalar mid = (lo + hi) / 2;
        btScalar qa = 0, qb = 0;  // the piece's squared distance: qa t^2 + qb t + const
        for (int i = 0; i < 3; ++i) {
            btScalar x = p0[i] + mid * d[i];
            if (x > h[i] || x < -h[i]) {
                btScalar off = x > h[i] ? p0[i] - h[i] : p0[i] + h[i];
                qa += d[i] * d[i];
                qb += 2 * d[i] * off;
            }
        }
        btScalar t = qa > 0 ? std::clamp(-qb / (2 * qa), lo, hi) : mid;
        best = std::min(best, pointBoxDistance2(p0 + d * t, h));
        if (best < enough) return best;
    }
    return best;
}

// The squared distance between segments p1-q1 and p2-q2.
btScalar segmentsDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    constexpr btScalar kTiny = 1e-12f;
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

Overlap boxAndSwept(const btBoxShape& box, const btTransform& pose, const Swept& s) {
    const btTransform toBox = pose.inverse();
    const btScalar reach = s.radius + box.getMargin();
    const btScalar inside = reach > kBand ? (reach - kBand) * (reach - kBand) : 0;
    return within(segmentBoxDistance2(toBox * s.p0, toBox * s.p1, box.getHalfExtentsWithoutMargin(), inside), reach);
}

}  // namespace

Overlap shapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                      const btTransform& poseB) {
    if (!overlapKnows(a) || !overlapKnows(b)) return Overlap::Unknown;
    const bool boxA = a.getShapeType() == BOX_SHAPE_PROXYTYPE, boxB = b.getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (boxA && boxB) {
        const auto& ba = static_cast<const btBoxShape&>(a);
        const auto& bb = static_cast<const btBoxShape&>(b);
        return boxesOverlap(ba.getHalfExtentsWithMargin(), bb.getHalfExtentsWithMargin(), poseA.inverseTimes(poseB));
    }
    Swept sa, sb;
    if (boxA) {
        (void)swept(b, poseB, sb);
        return boxAndSwept(static_cast<const btBoxShape&>(a), poseA, sb);
    }
    (void)swept(a, poseA, sa);
    if (boxB) return boxAndSwept(static_cast<const btBoxShape&>(b), poseB, sa);
    (void)swept(b, poseB, sb);
    return within(segmentsDistance2(sa.p0, sa.p1, sb.p0, sb.p1), sa.radius + sb.radius);
}

}  // namespace engine::detail
