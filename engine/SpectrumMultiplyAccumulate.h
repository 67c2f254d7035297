#pragma once

#include "engine/SimdDispatch.h"

/** The inner loop of partitioned convolution: acc += x * h over n complex bins held as split
    real and imaginary arrays, with each bin computed as
        accReal = accReal + (xReal * hReal - xImag * hImag)
        accImag = accImag + (xReal * hImag + xImag * hReal)
    in exactly that order, so that every compiled copy and the one-bin loop give the same
    bits. */
namespace SpectrumMultiplyAccumulate
{
/** In the copy compiled for path. */
void run (Simd::Path path, const float* xReal, const float* xImag, const float* hReal, const float* hImag,
          float* accReal, float* accImag, int n) noexcept;

/** One bin at a time: the reference. */
void oneByOne (const float* xReal, const float* xImag, const float* hReal, const float* hImag,
               float* accReal, float* accImag, int n) noexcept;

/** The fastest copy this processor runs. */
inline void run (const float* xReal, const float* xImag, const float* hReal, const float* hImag,
                 float* accReal, float* accImag, int n) noexcept
{
    run (Simd::fastest(), xReal, xImag, hReal, hImag, accReal, accImag, n);
}
} // namespace SpectrumMultiplyAccumulate
