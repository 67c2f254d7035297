#pragma once

// Bit-level views of floats for the tests of own maths functions and bit-identical copies.

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vt
{
inline std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

inline float floatOf (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof (x));
    return x;
}

/** Distance in representable floats between two values of any sign (an infinity counts as
    the float after the largest finite one). */
inline std::int64_t ulpDistance (float a, float b)
{
    auto ordered = [] (float x) {
        const auto bits = (std::int64_t) bitsOf (x);
        return (bits & 0x80000000) ? -(bits & 0x7fffffff) : bits;
    };
    return std::llabs (ordered (a) - ordered (b));
}
} // namespace vt
