// Bit-for-bit compares of Bullet's numbers, vectors and poses, all four lanes of a vector:
// what a cache of a Bullet result keys on (-0 differs from 0, a NaN equals its exact twin).
// Internal to the physics library.
#pragma once

#include <bit>
#include <cstdint>

#include <LinearMath/btTransform.h>

namespace engine::detail {

[[nodiscard]] inline bool identical(btScalar a, btScalar b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

[[nodiscard]] inline bool identical(const btVector3& a, const btVector3& b) {
    const btScalar* x = a.m_floats;
    const btScalar* y = b.m_floats;
    return ((std::bit_cast<std::uint32_t>(x[0]) ^ std::bit_cast<std::uint32_t>(y[0])) |
            (std::bit_cast<std::uint32_t>(x[1]) ^ std::bit_cast<std::uint32_t>(y[1])) |
            (std::bit_cast<std::uint32_t>(x[2]) ^ std::bit_cast<std::uint32_t>(y[2])) |
            (std::bit_cast<std::uint32_t>(x[3]) ^ std::bit_cast<std::uint32_t>(y[3]))) == 0;
}

[[nodiscard]] inline bool identical(const btTransform& a, const btTransform& b) {
    return identical(a.getOrigin(), b.getOrigin()) && identical(a.getBasis()[0], b.getBasis()[0]) &&
           identical(a.getBasis()[1], b.getBasis()[1]) && identical(a.getBasis()[2], b.getBasis()[2]);
}

}  // namespace engine::detail
