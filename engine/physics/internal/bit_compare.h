// Bit-for-bit compares of Bullet's numbers, vectors and poses, all four lanes of a vector:
// what a cache of a Bullet result keys on (-0 differs from 0, a NaN equals its exact twin).
// The compilers turn a fixed-size memcmp for equality into a few wide loads and compares.
// Internal to the physics library.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include <LinearMath/btTransform.h>

namespace engine::detail {

static_assert(sizeof(btVector3) == 4 * sizeof(btScalar), "a vector is its four lanes");
static_assert(sizeof(btTransform) == 16 * sizeof(btScalar), "a pose is its basis rows and origin, nothing else");

[[nodiscard]] inline bool identical(btScalar a, btScalar b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The bits are what is compared here, not the values (so no float compares).
[[nodiscard]] inline bool identical(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, sizeof(a.m_floats)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

[[nodiscard]] inline bool identical(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a, &b, sizeof(btTransform)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

}  // namespace engine::detail
