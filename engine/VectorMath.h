#pragma once

#include "engine/SimdDispatch.h"

/** Array versions of the float functions the spectral loops call per bin: atan2, hypot,
    natural log, exp, and sine with cosine.

    Each evaluates in double precision (range reduction and a polynomial whose truncation
    error is far below a float's resolution) and rounds once to float, so its results are
    the correctly rounded values except, rarely, for a value lying within about 1e-12 of
    half-way between two floats; they are never more than 1 ulp from the exact result.
    The library's float functions agree with them to within their own error (1 to 2 ulp),
    but not necessarily bit for bit.

    Special values follow the C library: signed zeros and quadrants of atan2, hypot of an
    infinity is infinite even with a NaN, log (0) = -inf, log of a negative number is NaN,
    exp overflows to inf and underflows through the subnormals to 0, NaN stays NaN.

    The loops run two doubles per step in the baseline copy, or four in the AVX2 one when
    the processor has it; both perform the same operations on each lane, so they give the
    same bits.
    Output may be the same array as an input (element by element), except for sinCos,
    whose outputs must not overlap its input; other overlaps are not allowed. No allocation, no locks: safe on the audio thread. */
namespace VectorMath
{
/** out[i] = atan2 (y[i], x[i]), in -pi..pi. */
void atan2 (const float* y, const float* x, float* out, int n) noexcept;
/** out[i] = sqrt (a[i]^2 + b[i]^2), without overflow or underflow on the way. */
void hypot (const float* a, const float* b, float* out, int n) noexcept;
/** out[i] = ln (in[i]). */
void log (const float* in, float* out, int n) noexcept;
/** out[i] = e^in[i]. */
void exp (const float* in, float* out, int n) noexcept;
/** sine[i] = sin (in[i]), cosine[i] = cos (in[i]); any finite angle (beyond |x| = 1e5 or
    for non-finite input the library's functions take over for that element). */
void sinCos (const float* in, float* sine, float* cosine, int n) noexcept;

/** The same in the copy compiled for path, for the tests that compare them. */
void atan2 (Simd::Path path, const float* y, const float* x, float* out, int n) noexcept;
void hypot (Simd::Path path, const float* a, const float* b, float* out, int n) noexcept;
void log (Simd::Path path, const float* in, float* out, int n) noexcept;
void exp (Simd::Path path, const float* in, float* out, int n) noexcept;
void sinCos (Simd::Path path, const float* in, float* sine, float* cosine, int n) noexcept;
} // namespace VectorMath
