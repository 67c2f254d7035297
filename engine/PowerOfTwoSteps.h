#pragma once

#include "engine/SimdDispatch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** Powers of two in steps of 1/32, for the own exponential functions (FloatTanh's e^x,
    DecibelGain's 10^x): 2^(k/32) for a whole k is a table entry 2^(j/32), j = k mod 32,
    times 2^(k div 32), which goes straight into a double's exponent field. A value p is
    scaled as (p * 2^(j/32)) * 2^(k div 32), in that order, by the scalar and the vector
    form alike, so every caller's scalar and vector results agree to the bit.

    k is usually found by rounding: adding roundingShift to a double below 2^51 in
    magnitude rounds it to a whole number, which then sits in the low bits of the sum
    (stepsOf reads it there). */
namespace PowerOfTwoSteps
{
constexpr int tableBits = 5;
constexpr int tableSize = 1 << tableBits;
constexpr double roundingShift = 6755399441055744.0;        // 1.5 x 2^52
constexpr std::int64_t roundingShiftBits = 0x4338000000000000; // its bits

struct Table
{
    double twoToThe[tableSize]; // 2^(j / 32)
};

inline Table makeTable() noexcept
{
    Table t {};
    for (int j = 0; j < tableSize; ++j)
        t.twoToThe[j] = (double) std::exp2 ((long double) j / tableSize);
    return t;
}

// Filled when the library is loaded, read-only afterwards.
inline const Table table = makeTable();

/** The whole number k held in shifted = x + roundingShift. */
inline std::int64_t stepsOf (double shifted) noexcept
{
    std::int64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    return bits - roundingShiftBits;
}

/** p * 2^(steps / 32), for steps whose power stays inside a double's normal range. */
inline double scale (double p, std::int64_t steps) noexcept
{
    const std::int64_t scaleBits = ((steps >> tableBits) + 1023) << 52;
    double whole;
    std::memcpy (&whole, &scaleBits, sizeof (whole));
    return (p * table.twoToThe[steps & (tableSize - 1)]) * whole;
}

typedef Simd::Vec<double, 4> Doubles4;
typedef Simd::Vec<std::int64_t, 4> Longs4;

/** stepsOf, lane by lane. */
__attribute__ ((always_inline)) inline Longs4 stepsOf (Doubles4 shifted) noexcept
{
    Longs4 bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    return bits - roundingShiftBits;
}

/** scale, lane by lane. */
__attribute__ ((always_inline)) inline Doubles4 scale (Doubles4 p, Longs4 steps) noexcept
{
    const Longs4 scaleBits = ((steps >> tableBits) + 1023) << 52;
    Doubles4 whole;
    std::memcpy (&whole, &scaleBits, sizeof (whole));
    const Longs4 j = steps & (tableSize - 1);
    const Doubles4 power { table.twoToThe[j[0]], table.twoToThe[j[1]], table.twoToThe[j[2]], table.twoToThe[j[3]] };
    return (p * power) * whole;
}
} // namespace PowerOfTwoSteps
