#pragma once

/** tanh of a block of floats, several at a time, within one unit in the last place of the
    correctly rounded result for every float (signed zeros, subnormals, infinities and NaN
    included): each value is taken to double precision, where
    tanh |x| = (1 - e^(-2|x|)) / (1 + e^(-2|x|)) is evaluated with a range-reduced Taylor
    series of the exponential, accurate far beyond float precision, and rounded back once.
    Values below 2^-12 in magnitude are returned as they are (tanh x = x (1 - x^2/3 ...) rounds
    to x there) and magnitudes above 20 are taken as 20 (tanh rounds to 1 long before).

    A plain copy (SSE2, two values at a time) and an AVX2 copy (four at a time) compute the
    same operations in the same order, so they agree bit for bit. Never allocates. */
namespace AccurateTanh
{
/** out[i] = tanh (in[i]) for i < n; in and out may be the same array. Picks the AVX2 copy
    where the processor has it. */
void process (const float* in, float* out, int n) noexcept;
void processPlain (const float* in, float* out, int n) noexcept;
void processAvx2 (const float* in, float* out, int n) noexcept;

/** One value (through the plain copy). */
float of (float x) noexcept;

/** Whether processAvx2 may be called on this machine. */
bool hasAvx2Copy() noexcept;
} // namespace AccurateTanh
